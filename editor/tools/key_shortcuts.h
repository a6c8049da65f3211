#pragma once
// The viewports' keyboard shortcuts: tool modes, view commands, dialogs and the navigation speed.
// A key-down reads the state of the keys it knows in a fixed order (Ctrl, then Shift, then Alt, then
// no modifier) and runs the first shortcut that matches; "down" fires again on auto-repeat,
// "pressed" once per press. The I key's hold-to-pan start belongs to the viewports.
#include <array>
#include <functional>
#include <memory>

#include "tools/tool_commands.h"

namespace braxel {

class Grid;
class ToolModes;
class RenderToggles;
class RenderTogglesView;

// The bounds of the navigation speed: each halving or doubling past them would end at 0 or
// infinity, and the next dolly would lose the camera for good.
constexpr double kMinNavigationSpeed = 1.0 / 1024, kMaxNavigationSpeed = 1024;

class KeyShortcuts {
public:
    KeyShortcuts(ToolModes &tools, RenderToggles &toggles, RenderTogglesView &buttons, const bool &viewport_has_focus,
                 const int &focused, std::array<std::unique_ptr<Grid>, 4> &grids, double &speed_factor);

    ToolCommands Commands;

    void Form_KeyDown(int key, int shift);
    void Form_KeyUp(int key, int shift);

private:
    void run_shortcut();
    void set_tool(int mode);

    ToolModes &tools_;
    RenderToggles &toggles_;
    RenderTogglesView &buttons_;
    const bool &has_focus_;
    const int &focused_;
    std::array<std::unique_ptr<Grid>, 4> &grids_;
    double &speed_;
};

}  // namespace braxel
