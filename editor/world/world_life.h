#pragma once
// The editor's one open world: starting a new one, loading one from a file and dropping it, with
// the root group, the world's size and the four viewport cameras each world gets. LoadWorld,
// NewWorld and UnloadWorld are the only ways a world enters or leaves the editor.
#include <cstdint>
#include <functional>
#include <string>

namespace braxel {

class Viewports;
class MainFormView;
class StatusServices;
struct ShellWorldState;

// What the life cycle needs of the main window around it.
struct WorldLifeHooks {
    std::function<void()> dispatch_events_without_input;  // pending window events, no user input
    std::function<void()> mnu_Update;
    std::function<void(bool)> set_world_loaded;  // the main window's own flag follows
    std::function<bool()> save_world;            // the Save command: false when nothing was saved
    std::function<void(bool)> set_add_world_enabled;
    // The Misc band's "3D Card Toggle": released before a world opens; the card started after it
    // opened while the button is pressed.
    std::function<void()> release_card_button;
    std::function<void()> card_while_pressed;
};

class WorldLife {
public:
    WorldLife(ShellWorldState &world, Viewports &views, MainFormView &view, StatusServices &status,
              WorldLifeHooks hooks);

    bool LoadWorld(const std::string &file_name);
    void NewWorld(bool dont_show_template);
    void UnloadWorld();
    void mnuCloseFile_Click();
    double GetWorldSize();
    std::uint32_t GetRootGroup();
    void SetAllSaveFlags();
    void AfterWorldChange();

    static constexpr const char *kRootName = "the_world";

private:
    void close_steps();
    void create_viewport_cameras();
    void set_loaded(bool loaded);

    ShellWorldState &world_;
    Viewports &views_;
    MainFormView &view_;
    StatusServices &status_;
    WorldLifeHooks hooks_;
};

}  // namespace braxel
