#pragma once
// The tool in force in the four viewports: the Placement band's ten buttons (exactly one pressed),
// the viewports' cursors, the gizmo's hover feedback, and the two grid switches of the toolbar.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/tool_mode.h"
#include "viewports/viewport_tool.h"

namespace braxel {

class Grid;

// The key (and tooltip) of the Placement band's button of a mode; "" outside 0 to 9.
const char *tool_button_key(int mode);
// The cursor a tool shows in all four viewports when it is chosen; "" for a mode without one.
std::string tool_cursor(int mode, bool custom_track);

// What the tools need of the toolbar and the viewport widgets.
class ToolsView {
public:
    virtual ~ToolsView() = default;
    // Presses (true) or releases a button of the Placement band, by index 1 to 10.
    virtual void set_placement_button(int index, bool pressed) = 0;
    virtual bool placement_button_pressed(int) const { return false; }
    virtual void refresh_placement_band() = 0;
    // The cursor picture of a viewport by its key; "" for the default arrow.
    virtual void set_viewport_cursor(int viewport, const std::string &key) = 0;
};

// The transform gizmo of a viewport as the hover feedback uses it (the gizmo issue wires it).
struct GizmoHooks {
    // Draws the gizmo of the selection straight onto the focused viewport.
    std::function<void(int viewport, std::uint32_t selected, std::uint32_t camera)> draw;
    std::function<void(int viewport, const PointerEvent &e)> mouse_move;
    // The gizmo's TransformationPossible: 4 when no handle is under the mouse.
    std::function<int(int viewport)> transformation_possible;
};

class ToolModes {
public:
    ToolModes(ToolsView &view, int &tool_mode, const int &focused,
              std::array<std::unique_ptr<Grid>, 4> &grids);

    void SetToolMode(int mode);
    void picWinSetMousePtr(const std::string &key);
    void SetMousePointer();
    void ResetMousePointer();
    // Selection and cameras as the gizmo reads them.
    void UpdateTransformGizmo(const PointerEvent &e, int selection_type, std::uint32_t selected,
                              std::uint32_t focused_camera);
    void Grid_ToggleSnap(int index);
    void Grid_ToggleVisibility();

    GizmoHooks Gizmo;
    ToolsView &view() { return view_; }

private:
    Grid &grid(int index);

    ToolsView &view_;
    int &tool_mode_;
    const int &focused_;
    std::array<std::unique_ptr<Grid>, 4> &grids_;
};

}  // namespace braxel
