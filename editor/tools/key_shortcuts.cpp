/*
 * Turns a key-down into at most one shortcut. Form_KeyDown first deals with the cut button and
 * Escape, then, if a viewport has the focus, calls run_shortcut and afterwards passes the key to
 * the plug-ins. The shortcut is chosen from the live key state, not from the key argument. Focus,
 * focused viewport, grids and speed are held by reference, so a key-down sees their present values
 * and a speed change reaches its owner.
 */
#include "tools/key_shortcuts.h"

#include <algorithm>

#include <vxplatform/keys.h>

#include "errors/runtime.h"
#include "errors/trail.h"
#include "grid/grid.h"
#include "tools/render_toggles.h"
#include "tools/tool_modes.h"

namespace braxel {

namespace {

constexpr int kCtrl = 17, kShift = 16, kAlt = 18, kEscape = 27, kBackspace = 8, kDelete = 46, kF2 = 113,
              kPadPlus = 107, kPadMinus = 109;

bool down(int key) { return vxp::async_key_state(key) < 0; }
// Down now and gone down since the last query of this key: once per press.
bool pressed(int key) { return vxp::async_key_state(key) == static_cast<short>(0x8001); }

void run(const std::function<void()> &command) {
    if (command) command();
}

}  // namespace

KeyShortcuts::KeyShortcuts(ToolModes &tools, RenderToggles &toggles, RenderTogglesView &buttons,
                           const bool &viewport_has_focus, const int &focused,
                           std::array<std::unique_ptr<Grid>, 4> &grids, double &speed_factor)
    : tools_(tools), toggles_(toggles), buttons_(buttons), has_focus_(viewport_has_focus), focused_(focused),
      grids_(grids), speed_(speed_factor) {}

// The mode is set before the cursor, as SetToolMode does not touch cursors. A custom track being
// drawn changes only the select tool's cursor, to the cross hair.
void KeyShortcuts::set_tool(int mode) {
    tools_.SetToolMode(mode);
    bool custom = Commands.custom_track_mode && Commands.custom_track_mode();
    tools_.picWinSetMousePtr(tool_cursor(mode, custom));
}

void KeyShortcuts::run_shortcut() {
    // Each modifier block returns even when nothing in it matched, so Ctrl+M cannot fall through
    // to the plain M tool. Shift is tested before Alt here, so Ctrl+Shift+Alt+Z counts as
    // Ctrl+Shift+Z.
    if (down(kCtrl)) {
        if (down(kShift)) {
            if (pressed('Z')) run(Commands.ZoomExtentAll);
        } else if (down(kAlt)) {
            if (pressed('F')) run(Commands.mnuFetch);
            else if (pressed('H')) run(Commands.mnuHold);
            else if (pressed('V')) {
                // Toggle3DCard reads the wanted state from the button, so the key has to flip the
                // button first, as a mouse click would.
                buttons_.set_tool_button("3D Card Toggle", !buttons_.tool_button("3D Card Toggle"));
                toggles_.Toggle3DCard();
            } else if (pressed('Z')) run(Commands.ZoomExtentSingle);
            else if (pressed('M')) run(Commands.MirrorObjects);
        }
        return;
    }
    if (down(kShift)) {
        if (down('1')) set_tool(kToolMove);
        else if (down('2')) set_tool(kToolRotate);
        else if (down('3')) set_tool(kToolScale);
        else if (pressed('C')) run(Commands.CenterObjInView);
        return;
    }
    if (down(kAlt)) {
        if (pressed('A')) run(Commands.AtmosphereDialog);
        else if (pressed('S')) run(Commands.ShowSelectionWindow);
        else if (pressed('D')) run(Commands.DuplicatGrp);
        else if (pressed('L')) {
            run(Commands.press_align_button);
            run(Commands.AlignObjects);
        } else if (pressed('Q')) run(Commands.DisplaceGrp);
        return;
    }
    if (pressed(kF2)) toggles_.ToggleWireframe();
    else if (down('M')) set_tool(kToolMoveCamera);
    else if (down('Z')) set_tool(kToolZoom);
    else if (down('W')) run(Commands.ToggleWindowMinMax);
    else if (down('R')) set_tool(kToolRevolve);
    else if (down('P')) set_tool(kToolPan);
    else if (down('S')) set_tool(kToolSelect);
    else if (pressed(kDelete)) run(Commands.DeleteSelected);
    else if (pressed(kPadPlus)) {
        // Doubling stops at the upper bound: 600 becomes 1024, not 1200, and at 1024 a further
        // press changes nothing.
        speed_ = std::min(speed_ * 2, kMaxNavigationSpeed);
        run(Commands.speed_changed);
    } else if (pressed(kPadMinus)) {
        speed_ = std::max(speed_ / 2, kMinNavigationSpeed);
        run(Commands.speed_changed);
    } else if (pressed(kBackspace)) {
        run(Commands.drop_custom_track_point);
        run(Commands.UpdateCameras);
    } else if (pressed('G')) {
        std::unique_ptr<Grid> &g = element(grids_, focused_);
        if (g) g->ToggleVisibility();
        run(Commands.UpdateCameras);
    }
}

void KeyShortcuts::Form_KeyDown(int key, int shift) {
    trap_report("Form1", "Form_KeyDown", [&] {
        // This and the Escape step stand before the focus test, so they work while the focus is
        // outside the viewports.
        if (Commands.cut_button_pressed && Commands.cut_button_pressed()) run(Commands.release_cut_button);
        if (down(kEscape) && Commands.custom_track_mode && Commands.custom_track_mode()) {
            run(Commands.ResetCustomTrk);
            run(Commands.UpdateCameras);
        }
        if (!has_focus_) return;
        run_shortcut();
        if (Commands.InformPluginsOfKeyPress) Commands.InformPluginsOfKeyPress(key, shift);
    });
}

void KeyShortcuts::Form_KeyUp(int key, int shift) {
    trap_report("Form1", "Form_KeyUp", [&] {
        (void)key;
        (void)shift;
    });
}

}  // namespace braxel
