#pragma once
// The open world's life cycle: load, new, unload and close, with the root group, the world size
// and the save flags a loaded world needs. The viewports, trees and plug-ins join these steps as
// they arrive.
#include <functional>
#include <string>

#include "files/files_ui.h"
#include "files/world_life_cycle.h"
#include "shell/main_form_view.h"
#include "shell/status_services.h"
#include "undo/undo_stack.h"

namespace braxel {

class WorldLife : public WorldLifeCycle {
public:
    struct Hooks {
        std::function<bool()> ask_to_save;                            // the "Save changes?" question
        std::function<void(bool)> set_world_loaded;                   // the main window's flag
        std::function<void(const std::string &)> bitmaps_folder_read;  // a world read its bitmaps there
        std::function<void()> world_dropped;
    };

    WorldLife(ShellWorldState &world, StatusServices &status, MainFormView &view, ActionUndoRedo_Stack &undo,
              FilesUi &ui, Hooks hooks);

    bool LoadWorld(const std::string &file) override;
    void NewWorld(bool dont_show_template) override;
    void UnloadWorld() override;
    void CloseWorld() override;
    void RefreshAfterAdd() override;

    // The group "the_world", made when missing, with every fatherless group below it.
    std::uint32_t GetRootGroup();
    // The largest extent of the root group's box; 10000 for a root without polygons.
    double GetWorldSize();

    double WorldSize = 1000;

private:
    void set_loaded(bool loaded);
    void make_viewport_cameras();

    ShellWorldState &world_;
    StatusServices &status_;
    MainFormView &view_;
    ActionUndoRedo_Stack &undo_;
    FilesUi &ui_;
    Hooks hooks_;
};

// The caption of a world that has just been named: the title, " - " and the file.
std::string dash_caption(const std::string &file);
// The caption of a saved world: the title, " [", the file and "]".
std::string bracket_caption(const std::string &file);

}  // namespace braxel
