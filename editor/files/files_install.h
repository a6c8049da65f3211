#pragma once
// Installs the world commands (File menu, Hold and Fetch, Viewer mode): their WorldFiles over the
// world life cycle, answering the life cycle's questions through the document's events.
#include <vector>

#include "host/document_events.h"

namespace braxel {

class EditorContext;
class FilesUi;
class WorldFiles;

// The world commands as the menus show them: the menu item, its shortcut, whether it needs a world,
// and the command. The install registers them; the main window gives its menu items the shortcuts
// and runs them by id.
struct WorldCommand {
    const char *id;
    const char *shortcut;
    bool needs_world;
    void (WorldFiles::*run)();
};
extern const std::vector<WorldCommand> kWorldCommands;

WorldFiles *install_files(EditorContext &ctx);
// The world commands' part in a load, a new world and an unload: "Save changes?" before a world
// goes, the template dialog of a new world, the bitmaps folders a save keeps (tests wire a
// WorldFiles of their own with it too).
std::vector<Subscription> subscribe_world_files(WorldFiles &files, FilesUi &ui, DocumentEvents &events);

}  // namespace braxel
