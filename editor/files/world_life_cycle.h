#pragma once
// The ways a world enters or leaves the editor, as the world commands call them.
#include <string>

namespace braxel {

class WorldLifeCycle {
public:
    virtual ~WorldLifeCycle() = default;
    // Replaces the open world by the file's; false (and no world) when the engine failed, false
    // with nothing changed for an empty name.
    virtual bool LoadWorld(const std::string &file) = 0;
    // Asks to save pending changes, then starts an empty untitled world and, unless told not to,
    // offers the templates.
    virtual void NewWorld(bool dont_show_template) = 0;
    // The no-world state; nothing when no world is open.
    virtual void UnloadWorld() = 0;
    // The Close command's work without its question: the no-world state, blank viewports, menus.
    virtual void CloseWorld() = 0;
    // What follows a world added to the open one: trees, status bar, world size, menus.
    virtual void RefreshAfterAdd() = 0;
};

}  // namespace braxel
