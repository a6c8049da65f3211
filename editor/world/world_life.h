#pragma once
// The editor's one open world: starting a new one, loading one from a file and dropping it, with
// the root group, the world's size and the four viewport cameras each world gets. LoadWorld,
// NewWorld and UnloadWorld are the only ways a world enters or leaves the editor; the world
// commands reach them through WorldLifeCycle.
#include <cstdint>
#include <string>

#include "files/world_life_cycle.h"

namespace braxel {

class Viewports;
class SceneMarkers;
class MainFormView;
class StatusServices;
class ActionUndoRedo_Stack;
struct ShellWorldState;
struct DocumentEvents;

class WorldLife : public WorldLifeCycle {
public:
    // The parts around it act at the steps of a load, a new world and an unload through `events`.
    WorldLife(ShellWorldState &world, Viewports &views, SceneMarkers &markers, MainFormView &view, StatusServices &status,
              ActionUndoRedo_Stack &undo, DocumentEvents &events);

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
    SceneMarkers &markers_;
    MainFormView &view_;
    StatusServices &status_;
    ActionUndoRedo_Stack &undo_;
    DocumentEvents &events_;
};


}  // namespace braxel
