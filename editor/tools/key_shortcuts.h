#pragma once
// The viewports' keyboard shortcuts: tool modes, view commands, dialogs and the navigation speed.
// A key-down reads the state of the keys it knows in a fixed order (Ctrl, then Shift, then Alt, then
// no modifier) and runs the first shortcut that matches; "down" fires again on auto-repeat,
// "pressed" once per press. The I key's hold-to-pan start belongs to the viewports.
#include <array>
#include <functional>
#include <memory>

namespace braxel {

class Grid;
class ToolModes;
class RenderToggles;
class RenderTogglesView;

// The bounds of the navigation speed: each halving or doubling past them would end at 0 or
// infinity, and the next dolly would lose the camera for good.
constexpr double kMinNavigationSpeed = 1.0 / 1024, kMaxNavigationSpeed = 1024;

// The commands the shortcuts run; the issues that build them wire them in. An empty one does nothing.
struct KeyCommands {
    std::function<bool()> cut_button_pressed;
    std::function<void()> release_cut_button;
    std::function<bool()> custom_track_mode;   // a custom track is being drawn
    std::function<void()> ResetCustomTrk;
    std::function<void()> drop_custom_track_point;  // CustomTrkPtCount less one, never below 0
    std::function<void()> ZoomExtentAll, ZoomExtentSingle, CenterObjInView;
    std::function<void()> mnuFetch, mnuHold, MirrorObjects, DuplicatGrp, DisplaceGrp;
    std::function<void()> AtmosphereDialog, ShowSelectionWindow, DeleteSelected;
    std::function<void()> press_align_button, AlignObjects;
    std::function<void()> ToggleWindowMinMax, UpdateCameras;
    std::function<void()> speed_changed;
    std::function<void(int key, int shift)> InformPluginsOfKeyPress;
};

class KeyShortcuts {
public:
    KeyShortcuts(ToolModes &tools, RenderToggles &toggles, RenderTogglesView &buttons, const bool &viewport_has_focus,
                 const int &focused, std::array<std::unique_ptr<Grid>, 4> &grids, double &speed_factor);

    KeyCommands Commands;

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
