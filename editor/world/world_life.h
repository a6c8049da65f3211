#pragma once
// The editor's one open world: starting a new one, loading one from a file and dropping it, with
// the root group, the world's size and the four viewport cameras each world gets. LoadWorld,
// NewWorld and UnloadWorld are the only ways a world enters or leaves the editor; the world
// commands reach them through WorldLifeCycle.
#include <cstdint>
#include <functional>
#include <string>

#include "files/world_life_cycle.h"

namespace braxel {

class Viewports;
class MainFormView;
class StatusServices;
class ActionUndoRedo_Stack;
struct ShellWorldState;

// What the life cycle needs of the main window around it.
struct WorldLifeHooks {
    std::function<void()> dispatch_events_without_input;  // pending window events, no user input
    std::function<void()> mnu_Update;
    std::function<void(bool)> set_world_loaded;  // the main window's own flag follows
    // The "Save changes?" question before a new world: false when the command must stop.
    std::function<bool()> ask_to_save;
    std::function<void(bool)> set_add_world_enabled;
    std::function<void()> show_templates;  // the template dialog, modal
    std::function<void(const std::string &)> bitmaps_folder_read;  // a world read its bitmaps there
    std::function<void()> world_dropped;
    // The selection emptied when a world goes, and reset to nothing after a world came.
    std::function<void()> selection_unloaded, selection_after_change;
    // The workspace back at its first tab in "New Object" mode.
    std::function<void()> reset_controls;
    // The Misc band's "3D Card Toggle": released before a world opens; the card started after it
    // opened while the button is pressed.
    std::function<void()> release_card_button;
    std::function<void()> card_while_pressed;
};

class WorldLife : public WorldLifeCycle {
public:
    WorldLife(ShellWorldState &world, Viewports &views, MainFormView &view, StatusServices &status,
              ActionUndoRedo_Stack &undo, WorldLifeHooks hooks);

    bool LoadWorld(const std::string &file_name) override;
    void NewWorld(bool dont_show_template) override;
    void UnloadWorld() override;
    // The Close command's steps without its question; errors go back to the caller.
    void CloseWorld() override;
    void RefreshAfterAdd() override;
    // The Close command as LoadWorld's failure step: it reports its own errors.
    void mnuCloseFile_Click();
    double GetWorldSize();
    std::uint32_t GetRootGroup();
    void SetAllSaveFlags();
    void AfterWorldChange();

    static constexpr const char *kRootName = "the_world";

private:
    void create_viewport_cameras();
    void set_loaded(bool loaded);

    ShellWorldState &world_;
    Viewports &views_;
    MainFormView &view_;
    StatusServices &status_;
    ActionUndoRedo_Stack &undo_;
    WorldLifeHooks hooks_;
};

// The caption of a world that has just been named: the title, " - " and the file.
std::string dash_caption(const std::string &file);
// The caption of a saved world: the title, " [", the file and "]".
std::string bracket_caption(const std::string &file);

}  // namespace braxel
