#pragma once
// The main toolbar's button handler: any click ends the polygon cut tool, then the button's key
// (compared without case) picks the tool or command it runs; an unknown key does nothing.
#include <string>

namespace braxel {

class ToolModes;
class RenderToggles;
struct ToolCommands;

class ToolbarClicks {
public:
    ToolbarClicks(ToolModes &tools, RenderToggles &toggles, ToolCommands &commands, int &tool_mode,
                  const bool &world_loaded)
        : tools_(tools), toggles_(toggles), commands_(commands), tool_mode_(tool_mode), world_loaded_(world_loaded) {}

    void Toolbar1_ButtonClick(const std::string &key);

private:
    ToolModes &tools_;
    RenderToggles &toggles_;
    ToolCommands &commands_;
    int &tool_mode_;
    const bool &world_loaded_;
};

}  // namespace braxel
