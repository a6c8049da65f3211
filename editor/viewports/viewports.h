#pragma once
// The four viewports: each with its navigation camera, painted by the engine into its platform
// window's picture; the repaint of all of them; the views and their reset; the mouse, key, focus
// and wheel input; the layout with its splitters and maximise.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "host/document_events.h"
#include "viewports/camera_tools.h"
#include "viewports/nav_camera.h"
#include "viewports/viewport_layout.h"
#include "viewports/viewport_tool.h"
#include "viewports/viewports_view.h"

namespace braxel {

struct ShellWorldState;

// The views a label names. 0 to 6 are the choices of the view popup; 7 a scene camera's view.
enum ViewCode { kViewTop = 0, kViewBottom, kViewLeft, kViewRight, kViewFront, kViewBack, kViewPerspective,
                kViewCamera, kViewUser = 10 };
// The label text of a view in the current language.
std::string view_caption(int code);

class Viewports {
public:
    Viewports(ViewportsView &view, ShellWorldState &world);

    ViewportsView &view() { return view_; }
    ShellWorldState &world() { return world_; }

    NavEnvironment Env;
    std::array<NavCamera, 4> ViewportCams;
    ViewportLayout Layout;
    std::array<int, 4> ViewCodes{kViewTop, kViewFront, kViewRight, kViewLeft};
    int PicBoxFocused = 0;
    bool PicBoxHasFocus = false;
    float MouseDownX = 0, MouseDownY = 0, MouseUpX = 0, MouseUpY = 0;
    int WinViewChoice = 9;
    int MenuIndex = 0;  // the viewport whose label opened the pop-up menu
    std::uint32_t RenderDC = 0;
    // Writes a panel of the main window's status bar (panel 5: the group under the pointer).
    std::function<void(int, const std::string &)> set_status_panel;
    // The main window's keyboard shortcuts, told of every key of a viewport after its own steps.
    std::function<void(int key, int shift)> FormKeyDown, FormKeyUp;
    // The plug-ins' viewport hooks (set by their host): a move or release before the tool, with the
    // values by reference (true: a plug-in took it and the viewport does nothing more), and a paint
    // over the render context after the overlays.
    using PluginMouseHook =
        std::function<bool(std::int16_t &index, std::int16_t &button, std::int16_t &shift, float &x, float &y)>;
    PluginMouseHook PluginMouseMove, PluginMouseUp;
    std::function<void(int index, std::uint32_t dc)> PluginPaint;
    // The gizmo's hover feedback in a camera-tool drag (set by the main window).
    std::function<void(const PointerEvent &e)> UpdateTransformGizmo;
    // What the parts set up once a viewport's camera is current, before the engine draws it (the
    // scene markers' sizes): the viewport's index.
    Event<int> BeforeRender;
    // What the parts draw over the engine's picture of a viewport before its overlays (the
    // construction grid): the viewport's index.
    Event<int> PaintUnderOverlays;
    // What the parts draw over a viewport's picture after its grid, in the order they subscribed
    // (the selection's outline and gizmo, then its points and polygons): the viewport's index.
    Event<int> PaintOverlays;
    // The pointer moved over the focused viewport of a loaded world, before its tool is told
    // (the grid's snap point follows it): the viewport's index and the pointer in whole pixels.
    Event<int, std::int32_t, std::int32_t> PointerMoved;
    // A viewport's view was set back to its default by the views' reset: the viewport's index.
    Event<int> ViewReset;

    // The tool of each tool mode (0 to 9). The camera tools of modes 4 to 8 are the viewports'
    // own; the others are set by the parts that make them. nullptr leaves a mode without one.
    void set_tool(int mode, ViewportTool *tool);
    ViewportTool *tool(int mode) const;
    // Told of every press and release on a viewport whatever tool takes them (the gizmo, whose
    // drag state follows every button).
    ViewportTool *EveryPress = nullptr;
    // A tool that takes the pointer in place of the mode's tool while it answers (the align tool
    // while its button is pressed); its press reaches no other tool.
    std::function<ViewportTool *()> ToolAbove;
    // A button went down on a viewport and has not come up: the pointer belongs to a drag.
    bool DragUnderway() const { return pressed_; }

    // Painting.
    void picWindow_Paint(int index);
    void UpdateCameras();
    void UpdateCamerasSingle(int index);
    // A paint asked for by the window system: an error is reported once, not at every paint.
    void PaintFromWindowSystem(int index);

    // Views.
    void ResetCameras();
    void mnuResetViews_Click();
    void mnuRedrawAllViews_Click();
    void lblPicView_MouseUp(int index, int button);
    void ApplyWinViewChoice(int index);  // steps after the popup closed
    void SetWindowFocus();
    // Gives every label the text of its view in the current language.
    void RelabelViews();

    // Input. x, y in the viewport's pixels.
    void picWindow_GotFocus(int index);
    void picWindow_LostFocus(int index);
    void picWindow_KeyDown(int index, int key, int shift, float x, float y);
    void picWindow_KeyUp(int index, int key, int shift);
    void picWindow_MouseDown(int index, int button, int shift, float x, float y);
    void picWindow_MouseMove(int index, int button, int shift, float x, float y);
    void picWindow_MouseUp(int index, int button, int shift, float x, float y);
    void picWindow_MouseMove_PanRevolveZoomCammoveCamroll(int index, int button, int shift, float x, float y);
    void ToggleWindowMinMax();
    // The spin after a released revolve: it runs on the timer while the camera moved.
    void StartSpin(int index);
    // The group owning the polygon under the pixel through the current camera; 0 when none.
    std::uint32_t GetClickedGroup(float x, float y);

    // The wheel: an event filter queues the notches while a viewport holds the focus; the idle
    // turn takes them.
    bool WantsWheel() const;
    void QueueWheel(int delta);
    int GetWheelMessages();
    void ScrollCheck();

    // The spin timer's tick: one pass of every spinning camera.
    void SpinTick();
    void StopAllSpins();

    // The viewport panel was resized (twips).
    void PanelResized(float width_twips, float height_twips);

private:
    static bool plugins_took(const PluginMouseHook &hook, int &index, int &button, int &shift, float &x, float &y);
    bool viewport_big_enough(int index) const;
    void make_current(int index);

    ViewportsView &view_;
    ShellWorldState &world_;
    std::deque<int> wheel_;
    std::array<ViewportTool *, 10> tools_{};
    std::array<std::unique_ptr<CameraTool>, 5> camera_tools_;
    ViewportTool *captured_ = nullptr;  // the tool that took the press, until the release
    bool pressed_ = false;
    bool i_key_held_ = false;
    bool paint_error_shown_ = false;
    bool painting_ = false;  // a paint is running (a plug-in repainting from its own paint waits)
};

}  // namespace braxel
