/*
 * Sets the tool mode with its Placement button, sets the viewport cursors, and drives the gizmo's
 * hover feedback and the grid switches. The mode is an int held by reference, so other code can
 * change it without SetToolMode. SetToolMode leaves the cursors alone; callers follow it with
 * tool_cursor and picWinSetMousePtr. For a pointer event, UpdateTransformGizmo chooses between
 * SetMousePointer and ResetMousePointer.
 */
#include "tools/tool_modes.h"

#include <vxplatform/keys.h>

#include "errors/run_error.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "grid/grid.h"
#include "host/entity_kind.h"

namespace braxel {

namespace {
// The tool mode is the index into this table, so the order must follow the mode numbers.
constexpr std::array<const char *, 10> kButtonKeys{"Select", "Move", "Rotate", "Scale", "Pan", "Revolve",
                                                   "Zoom Camera", "Move Camera", "Roll Camera", "Align"};
}  // namespace

const char *tool_button_key(int mode) { return mode >= 0 && mode < 10 ? kButtonKeys[static_cast<std::size_t>(mode)] : ""; }

std::string tool_cursor(int mode, bool custom_track) {
    switch (mode) {
    case kToolSelect: return custom_track ? "Cross hair" : "Select";
    case kToolMove:
    case kToolRotate:
    case kToolScale: return "Pointer";
    case kToolPan: return "Pan";
    case kToolRevolve: return "Revolve";
    case kToolZoom: return "Zoom";
    case kToolMoveCamera: return "Move Camera";
    case kToolRollCamera: return "Roll Camera";
    default: return "";
    }
}

ToolModes::ToolModes(ToolsView &view, int &tool_mode, const int &focused, std::array<std::unique_ptr<Grid>, 4> &grids)
    : view_(view), tool_mode_(tool_mode), focused_(focused), grids_(grids) {}

// An empty slot becomes error 91 here instead of a null dereference in the callers.
Grid &ToolModes::grid(int index) {
    std::unique_ptr<Grid> &g = element(grids_, index);
    if (!g) raise_error(91, "Object variable or With block variable not set");
    return *g;
}

void ToolModes::SetToolMode(int mode) {
    trap("Form1", "SetToolMode", [&] {
        // Buttons count from 1 and modes from 0: mode 2 presses button 3 and releases the other
        // nine. A mode outside 0 to 9 gives 0, which matches no button, so all ten are released,
        // yet the mode is still stored.
        int pressed = mode >= 0 && mode < 10 ? mode + 1 : 0;
        if (pressed) view_.set_placement_button(pressed, true);
        tool_mode_ = mode;
        view_.refresh_placement_band();
        for (int i = 1; i <= 10; ++i)
            if (i != pressed) view_.set_placement_button(i, false);
        view_.refresh_placement_band();
    });
}

void ToolModes::picWinSetMousePtr(const std::string &key) {
    trap("Form1", "picWinSetMousePtr", [&] {
        for (int i = 0; i < 4; ++i) view_.set_viewport_cursor(i, key);
    });
}

void ToolModes::SetMousePointer() {
    trap("Form1", "SetMousePointer", [&] {
        static const char *const hover[] = {"Move", "Rotate", "Scale"};
        // The range test also guards the array index, which runs from 0 to 2. In other modes the
        // cursor stays as it is.
        if (tool_mode_ >= kToolMove && tool_mode_ <= kToolScale)
            view_.set_viewport_cursor(focused_, hover[tool_mode_ - kToolMove]);
    });
}

void ToolModes::ResetMousePointer() {
    trap("Form1", "ResetMousePointer", [&] {
        for (int i = 0; i < 4; ++i) view_.set_viewport_cursor(i, "");
    });
}

void ToolModes::UpdateTransformGizmo(const PointerEvent &e, int selection_type, std::uint32_t selected,
                                     std::uint32_t focused_camera) {
    trap("Form1", "UpdateTransformGizmo", [&] {
        // Groups, several groups, cameras, lights and tracks have a gizmo; nothing else does.
        bool has_gizmo = selection_type == kEntityGroup || selection_type == kEntityMultiple ||
                         selection_type == kEntityCamera || selection_type == kEntityLight ||
                         selection_type == kEntityTrack;
        if (!has_gizmo) return;
        if (Gizmo.draw) Gizmo.draw(focused_, selected, focused_camera);
        // The gizmo is drawn in every tool mode, but only move, rotate and scale react to
        // hovering.
        if (tool_mode_ < kToolMove || tool_mode_ > kToolScale) return;
        if (Gizmo.mouse_move) Gizmo.mouse_move(focused_, e);
        // The gizmo has been given this event already, so the answer can reflect the new mouse
        // position. Without the hook the answer is 4, which brings back the default arrow.
        int possible = Gizmo.transformation_possible ? Gizmo.transformation_possible(focused_) : 4;
        if (possible == 4) ResetMousePointer();
        else SetMousePointer();
    });
}

void ToolModes::Grid_ToggleSnap(int index) {
    trap("Form1", "Grid_ToggleSnap", [&] {
        // A negative index means all four viewports; the toolbar's snap button passes -1.
        if (index < 0) {
            for (int i = 0; i < 4; ++i) grid(i).ToggleSnap();
        } else {
            grid(index).ToggleSnap();
        }
    });
}

void ToolModes::Grid_ToggleVisibility() {
    trap("Form1", "Grid_ToggleVisibility", [&] {
        if (vxp::async_key_state(vxp::key_control) < 0) {
            for (int i = 0; i < 4; ++i) grid(i).ToggleVisibility();
        } else {
            grid(focused_).ToggleVisibility();
        }
    });
}

}  // namespace braxel
