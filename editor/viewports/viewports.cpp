/*
 * Connects the window's events with four cameras, the layout and the tools, and paints the
 * viewports. Moves and releases go through the plug-in hooks and then to the tool that captured
 * the press, or else to the one in force; a changed camera is shown by a repaint that ends in
 * picWindow_Paint. PicBoxFocused ties the parts together: its camera is made the engine's current
 * one after a paint, and the pan scale, the wheel and the maximise toggle work on it. Event
 * handlers run inside trap_report, while the inner steps they share use trap.
 */
#include "viewports/viewports.h"

#include <vxplatform/keys.h>
#include <vxplatform/windows.h>

#include "engine/engine_facade.h"
#include "engine/world_calls.h"
#include "errors/error_window.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "locale/locale_resources.h"
#include "host/status_services.h"

namespace braxel {
namespace {

// The tool modes of the camera tools: Pan to Roll Camera.
constexpr int kFirstCameraMode = 4, kLastCameraMode = 8;
// In these modes picWindow_MouseMove leaves out its own middle-button navigation, as the mode's
// tool already gets the move.
bool camera_mode(int mode) { return mode >= kFirstCameraMode && mode <= kLastCameraMode; }

// Orbit angles of the standard views are built from 3.14, not pi.
constexpr double k314 = 3.14;

struct StandardView {
    double vertical, horizontal, dist;  // dist in world sizes
};
// The row number is the view code, so the rows must keep the order of the codes that
// ApplyWinViewChoice looks up here.
const StandardView kViews[7] = {
    {k314 / 2, 0, 100},          {-k314 / 2, 0, 100},          {k314, k314 / 2, 100}, {k314, -k314 / 2, 100},
    {k314, k314, 100},           {k314, 0, 100},               {k314 - k314 / 6, k314 - k314 / 4, 2},
};

}  // namespace

// A code without a case of its own, kViewUser among them, takes the default caption.
std::string view_caption(int code) {
    switch (code) {
    case kViewTop: return "Top";
    case kViewBottom: return message(27);
    case kViewLeft: return "Left";
    case kViewRight: return "Right";
    case kViewFront: return "Front";
    case kViewBack: return message(28);
    case kViewPerspective: return message(16);
    case kViewCamera: return message(17);
    default: return message(18);
    }
}

// The cameras hold a reference to Env and the callbacks capture `this`, so the object must stay at
// one address for as long as it lives.
Viewports::Viewports(ViewportsView &view, ShellWorldState &world)
    : ViewportCams{NavCamera(Env), NavCamera(Env), NavCamera(Env), NavCamera(Env)},
      view_(view),
      world_(world) {
    Env.RepaintFocused = [this] { UpdateCamerasSingle(PicBoxFocused); };
    Env.FocusedViewportWidthTwips = [this] { return static_cast<double>(Layout.V[PicBoxFocused].width); };
    Layout.after_apply = [this] {
        // The widgets take their new places first, so that the repaint that follows renders at the
        // new sizes.
        view_.place_viewports();
        UpdateCameras();
        SetWindowFocus();
    };
    Layout.lock_updates = [this](bool locked) { view_.lock_updates(locked); };
    for (int mode = kFirstCameraMode; mode <= kLastCameraMode; ++mode) {
        // Modes 4 to 8 fill slots 0 to 4. camera_tools_ owns the tools, while the table behind
        // set_tool holds plain pointers to them.
        auto &tool = camera_tools_[static_cast<std::size_t>(mode - kFirstCameraMode)];
        tool = std::make_unique<CameraTool>(*this, mode);
        set_tool(mode, tool.get());
    }
}

void Viewports::set_tool(int mode, ViewportTool *tool) { element(tools_, mode) = tool; }

ViewportTool *Viewports::tool(int mode) const {
    // A mode outside the table gives null instead of an error, so callers have to test the result.
    return mode >= 0 && mode < static_cast<int>(tools_.size()) ? tools_[static_cast<std::size_t>(mode)] : nullptr;
}

void Viewports::StartSpin(int index) {
    NavCamera &c = element(ViewportCams, index);
    c.AutoRevolve();
    // The timer serves all four cameras. It starts only if the pointer had moved since the last
    // drag step, as AutoRevolve otherwise leaves the flag down.
    if (c.AutoRevolving) view_.set_spin_timer(true);
}

void Viewports::make_current(int index) {
    engine::camera_set_current(element(ViewportCams, index).lngSceneCamera, view_.viewport_window(index));
}

bool Viewports::viewport_big_enough(int index) const {
    const TwipRect &r = Layout.V[static_cast<std::size_t>(index)];
    // 75 twips are 5 pixels at a device pixel ratio of 1. The viewports squeezed to a strip by a
    // maximise fall below this and are not rendered by UpdateCameras.
    return r.width > 75 && r.height > 75;
}

void Viewports::picWindow_Paint(int index) {
    // While an engine call runs (one that lets events through), the viewport keeps its last picture;
    // whoever made the call repaints once it has returned.
    if (engine::call_depth() > 0) return;
    if (error_form_state().ErrorFormVisible || !world_.WorldLoaded) return;
    // A repaint asked for from inside a paint (a plug-in's paint asking the host) is not run again
    // inside it; and no modal window opens before the picture is on screen.
    if (painting_) return;
    // The destructor lowers the flag on each way out, an exception included; a flag left up would
    // block all later paints.
    struct Painting {
        bool &flag;
        explicit Painting(bool &f) : flag(f) { flag = true; }
        ~Painting() { flag = false; }
    } painting{painting_};
    NoNestedLoops no_nested_loops;
    // The result is dropped: the call stands for its check of the index, which the plain indexing
    // further down does not make.
    element(ViewportCams, index);
    vxp::window_state w;
    if (!vxp::get_window(view_.viewport_window(index), w) || w.width * w.height == 0) return;
    // Whatever happens below, the focused viewport's camera is current afterwards.
    struct Restore {
        Viewports &v;
        // This may run while another exception unwinds the stack, where a second one leaving a
        // destructor would end the program; hence the empty catch.
        ~Restore() {
            try {
                v.make_current(v.PicBoxFocused);
            } catch (...) {
            }
        }
    } restore{*this};
    // The order matters from here on. BeforeRender subscribers run with this viewport's camera
    // current and before the picture exists; RenderDC is set by the render, so overlays, tool and
    // plug-ins draw after it and on top of the scene, in that order; the copy to the screen comes
    // last and shows them all together.
    make_current(index);
    BeforeRender.publish(index);
    RenderDC = engine::render_on_dc(view_.viewport_window(index), ViewportCams[static_cast<std::size_t>(index)].lngSceneCamera);
    PaintUnderOverlays.publish(index);
    PaintOverlays.publish(index);
    if (ViewportTool *t = tool(Env.ToolMode)) t->paint(index);
    if (PluginPaint) PluginPaint(index, RenderDC);
    engine::copy_image_from_dc_to_screen();
    view_.show_picture(index);
}

void Viewports::PaintFromWindowSystem(int index) {
    NoNestedLoops no_nested_loops;  // a report waits until the paint has finished
    try {
        picWindow_Paint(index);
        paint_error_shown_ = false;
    } catch (...) {
        // A paint that fails once is likely to fail again at the next request, so only the first
        // failure of a row is reported. A call that returns without an exception lowers the flag,
        // and the next failure is reported again.
        if (paint_error_shown_) return;
        paint_error_shown_ = true;
        RunError e = current_as_run_error();
        report_unexpected_error(e.number, e.description, add_to_error_trail(e.source, "Form1", "picWindow_Paint"));
    }
}

void Viewports::UpdateCameras() {
    trap("Form1", "UpdateCameras", [&] {
        if (!world_.WorldLoaded) return;
        for (int i = 0; i < 4; ++i) {
            // The focused viewport is left out of the loop and painted last, whatever its size, so
            // that its camera is the current one at the end.
            if (i == PicBoxFocused || !viewport_big_enough(i)) continue;
            make_current(i);
            picWindow_Paint(i);
        }
        make_current(PicBoxFocused);
        picWindow_Paint(PicBoxFocused);
    });
}

void Viewports::UpdateCamerasSingle(int index) {
    trap("Form1", "UpdateCamerasSingle", [&] { picWindow_Paint(index); });
}

void Viewports::SetWindowFocus() {
    trap("Form1", "SetWindowFocus", [&] { view_.set_focus_frame(PicBoxFocused, PicBoxHasFocus); });
}

void Viewports::RelabelViews() {
    for (int i = 0; i < 4; ++i) view_.set_label(i, view_caption(ViewCodes[static_cast<std::size_t>(i)]));
}

void Viewports::ResetCameras() {
    trap("Form1", "ResetCameras", [&] {
        double W = Env.WorldSize;
        auto set_code = [&](int i, int code) {
            ViewCodes[static_cast<std::size_t>(i)] = code;
            view_.set_label(i, view_caption(code));
        };
        ViewportCams[0].Initialize(100 * W, 0, k314 / 2);
        set_code(0, kViewTop);
        ViewportCams[3].Initialize(100 * W, -k314 / 2, k314);
        set_code(3, kViewRight);
        ViewportCams[2].Initialize(2 * W, k314 - k314 / 4, k314 - k314 / 6);
        set_code(2, kViewPerspective);
        ViewportCams[1].Initialize(100 * W, k314, k314);
        set_code(1, kViewFront);
        // All four cameras get the same zoom, offsets, roll and look-at point. The perspective
        // viewport's own zoom and eye distance follow after the loop, which would otherwise
        // overwrite them, and need a second Update.
        for (std::size_t i = 0; i < ViewportCams.size(); ++i) {
            NavCamera &c = ViewportCams[i];
            engine::camera_set_distance_from_eye(c.lngSceneCamera, W);
            engine::camera_set_save_flag(c.lngSceneCamera, 0);
            engine::camera_set_zoom(c.lngSceneCamera, 1);
            c.SetLookAtOffset(0, 0);
            c.RollAngle = 0;
            c.PointAtLoc({0, 0, 0});
            c.Update();
            ViewReset.publish(static_cast<int>(i));
        }
        engine::camera_set_zoom(ViewportCams[2].lngSceneCamera, 45);
        engine::camera_set_distance_from_eye(ViewportCams[2].lngSceneCamera, W / 100);
        ViewportCams[2].Update();
        PicBoxFocused = 2;
        SetWindowFocus();
    });
}

void Viewports::mnuResetViews_Click() {
    trap_report("Form1", "mnuResetViews_Click", [&] {
        bool loaded = world_.WorldLoaded;
        // With WorldLoaded down, the repaint that the layout triggers returns at once, so the
        // cameras are not rendered in their old pose while the splits move. The old value comes
        // back on both ways out, and the single repaint follows the camera reset.
        world_.WorldLoaded = false;
        try {
            Layout.imgSplitterHV_ResetPos(0.49f, 0.465f);
            if (Layout.PicBoxMaximized) ToggleWindowMinMax();
        } catch (...) {
            world_.WorldLoaded = loaded;
            throw;
        }
        world_.WorldLoaded = loaded;
        if (loaded) {
            ResetCameras();
            UpdateCameras();
        }
    });
}

void Viewports::mnuRedrawAllViews_Click() {
    trap_report("Form1", "mnuRedrawAllViews_Click", [&] {
        if (world_.WorldLoaded) UpdateCameras();
    });
}

void Viewports::ToggleWindowMinMax() {
    trap("Form1", "ToggleWindowMinMax", [&] { Layout.ToggleWindowMinMax(PicBoxFocused); });
}

void Viewports::lblPicView_MouseUp(int index, int button) {
    trap_report("Form1", "lblPicView_MouseUp", [&] {
        if (!world_.WorldLoaded) return;
        element(ViewportCams, index);
        // A button other than the right one only moves the focus; the right one opens the view
        // menu.
        if (button != kRightButton) {
            PicBoxFocused = index;
            SetWindowFocus();
            view_.give_keyboard_focus(index);
            return;
        }
        // The Camera item shows while the world has scene cameras (the ones saved with it).
        bool cameras = false;
        for (std::uint32_t c = engine::camera_first(); c && !cameras; c = engine::camera_next(c))
            cameras = engine::camera_save_flag(c) == 1;
        // 9 lies outside the choices 0 to 8, so ApplyWinViewChoice does nothing if the menu leaves
        // the value as it is.
        WinViewChoice = 9;
        MenuIndex = index;
        view_.popup_win_views(index, cameras);
        ApplyWinViewChoice(index);
    });
}

// Codes 0 to 5 are the standard views from the table, the perspective and camera views follow, and
// 8 toggles the maximise. Whatever was chosen, the viewport then takes the focus and is repainted.
void Viewports::ApplyWinViewChoice(int index) {
    int code = WinViewChoice;
    if (code > 8 || code < 0) return;
    NavCamera &c = element(ViewportCams, index);
    double W = Env.WorldSize;
    if (code <= 5) {
        if (code == kViewLeft) {
            c.Initialize(4 * W, k314 - k314 / 4, k314 - k314 / 6);
            c.Update();
        }
        const StandardView &v = kViews[code];
        // For a world size of 1000, a row with dist 100 puts the camera 100000 units from the
        // look-at point.
        c.Initialize(v.dist * W, v.horizontal, v.vertical);
        engine::camera_set_zoom(c.lngSceneCamera, 1);
        engine::camera_set_distance_from_eye(c.lngSceneCamera, W);
    } else if (code == kViewPerspective) {
        c.Initialize(2 * W, k314 - k314 / 4, k314 - k314 / 6);
        c.Update();
        engine::camera_set_zoom(c.lngSceneCamera, 45);
        engine::camera_set_distance_from_eye(c.lngSceneCamera, W / 100);
    } else if (code == 8) {
        PicBoxFocused = index;
        SetWindowFocus();
        ToggleWindowMinMax();
    }
    if (code <= kViewCamera) {
        ViewCodes[static_cast<std::size_t>(index)] = code;
        view_.set_label(index, view_caption(code));
    }
    // The camera view keeps the roll it copied from the scene camera.
    if (code != kViewCamera) c.RollAngle = 0;
    // Codes 7 and 8 keep the look-at point and the offsets. The other views aim at the origin
    // again and clear the label's tip, which also ends the link to a scene camera, since
    // SyncViewportsOfCamera finds linked viewports by that tip.
    if (code <= 6) {
        c.SetLookAtOffset(0, 0);
        c.PointAtLoc({0, 0, 0});
        c.Update();
        view_.set_label_tip(index, "");
    }
    PicBoxFocused = index;
    SetWindowFocus();
    view_.give_keyboard_focus(index);
    UpdateCamerasSingle(index);
}

void Viewports::picWindow_GotFocus(int index) {
    trap_report("Form1", "picWindow_GotFocus", [&] {
        element(ViewportCams, index);
        PicBoxFocused = index;
        PicBoxHasFocus = true;
        SetWindowFocus();
        // The focus moves even without a world, but the engine's current camera changes only when
        // one is loaded.
        if (world_.WorldLoaded) make_current(index);
    });
}

void Viewports::picWindow_LostFocus(int index) {
    trap_report("Form1", "picWindow_LostFocus", [&] {
        (void)index;
        PicBoxHasFocus = false;
        SetWindowFocus();
    });
}

void Viewports::picWindow_KeyDown(int index, int key, int shift, float x, float y) {
    trap_report("Form1", "picWindow_KeyDown", [&] {
        (void)shift;
        element(ViewportCams, index);
        if (key == kKeyI) {
            // The point is kept in the viewport's own pixels, where the selection rectangle reads it.
            MouseDownX = x;
            MouseDownY = y;
            // The start of an I-key pan: once per press.
            if (!i_key_held_) {
                // Key repeat sends more key-down events while the key stays held. Calling
                // MouseDown for each of them would move the drag's start point every time and lose
                // the movement in between.
                i_key_held_ = true;
                if (world_.WorldLoaded) {
                    make_current(PicBoxFocused);
                    ViewportCams[static_cast<std::size_t>(PicBoxFocused)].MouseDown();
                }
            }
        } else {
            i_key_held_ = false;
        }
        if (FormKeyDown) FormKeyDown(key, shift);
    });
}

void Viewports::picWindow_KeyUp(int index, int key, int shift) {
    (void)index;
    (void)key;
    (void)shift;
    i_key_held_ = false;
    if (FormKeyUp) FormKeyUp(key, shift);
}

void Viewports::picWindow_MouseDown(int index, int button, int shift, float x, float y) {
    trap_report("Form1", "picWindow_MouseDown", [&] {
        element(ViewportCams, index);
        MouseDownX = x;
        MouseDownY = y;
        PicBoxFocused = index;
        PicBoxHasFocus = true;
        SetWindowFocus();
        if (!world_.WorldLoaded) return;
        make_current(index);
        // Stores the drag's start point and stops a spin of this camera before the tool sees the
        // press.
        ViewportCams[static_cast<std::size_t>(index)].MouseDown();
        // The tool of the mode in force takes the pointer until the release.
        PointerEvent e{index, button, shift, x, y};
        // A tool from ToolAbove goes before the tool of the mode, and a press it takes is kept
        // from EveryPress. Otherwise EveryPress gets the press first and the captured tool second.
        ViewportTool *above = ToolAbove ? ToolAbove() : nullptr;
        captured_ = above ? above : tool(Env.ToolMode);
        pressed_ = true;
        if (EveryPress && !above) EveryPress->press(e);
        if (captured_) captured_->press(e);
    });
}

void Viewports::picWindow_MouseMove_PanRevolveZoomCammoveCamroll(int index, int button, int shift, float x,
                                                                  float y) {
    trap("Form1", "picWindow_MouseMove_PanRevolveZoomCammoveCamroll", [&] {
        (void)shift;
        NavCamera &c = element(ViewportCams, index);
        // This runs before the button test, so the gizmo also follows moves that do not navigate.
        if (UpdateTransformGizmo) UpdateTransformGizmo(PointerEvent{index, button, shift, x, y});
        if (!(button == kLeftButton || button == kMiddleButton || vxp::async_key_state(kKeyI) < 0)) return;
        float sx = 0, sy = 0;
        // MouseMove changes the camera's fields, Update places the camera from them, and only then
        // does the repaint show the step. The position returned in sx and sy is not needed here.
        c.MouseMove(button, shift, sx, sy);
        c.Update();
        UpdateCamerasSingle(index);
        // Dolly and roll keep the viewing direction, so the label stays. After another navigation
        // step a standard view no longer matches its caption and becomes the user view, while a
        // camera view becomes the perspective view.
        if (Env.ToolMode == 7 || Env.ToolMode == 8) return;
        int &code = ViewCodes[static_cast<std::size_t>(index)];
        if (code == kViewPerspective) return;
        code = code == kViewCamera ? kViewPerspective : kViewUser;
        view_.set_label(index, view_caption(code));
    });
}

bool Viewports::plugins_took(const PluginMouseHook &hook, int &index, int &button, int &shift, float &x, float &y) {
    if (!hook) return false;
    // The hook works on 16-bit copies. They are written back even if the event was not taken, so a
    // plug-in can change the buttons or keys the tool sees without taking the event; x and y are
    // passed on directly.
    auto i = static_cast<std::int16_t>(index), b = static_cast<std::int16_t>(button), s = static_cast<std::int16_t>(shift);
    bool taken = hook(i, b, s, x, y);
    index = i, button = b, shift = s;
    return taken;
}

void Viewports::picWindow_MouseMove(int index, int button, int shift, float x, float y) {
    trap_report("Form1", "picWindow_MouseMove", [&] {
        // The picking call below names no viewport and so depends on the engine's current camera,
        // which belongs to the focused one. Moves over other viewports are dropped.
        if (!world_.WorldLoaded || index != PicBoxFocused) return;
        std::int32_t px = to_long(round_half_even(x)), py = to_long(round_half_even(y));
        double point[3] = {0, 0, 0};
        std::uint32_t object = 0, polygon = 0;
        engine::point_2d_to_3d(px, py, point, object, polygon);
        std::uint32_t group = polygon ? engine::polygon_group(polygon) : 0;
        if (button == 0 && group != 0) {
            // Only groups of the world's tree are named: deleted ones hang outside the root.
            std::uint32_t top = group;
            // Climbs from father to father until a group has none; only a chain that ends at the
            // world's root group gets its name into the status panel.
            for (std::uint32_t f = engine::group_father(top); f; f = engine::group_father(top)) top = f;
            if (top == world_.RootGroup && set_status_panel) set_status_panel(5, engine::entity_name(group));
        }
        PointerMoved.publish(index, px, py);
        // The plug-ins see the move before the tool and may take it or change it.
        if (plugins_took(PluginMouseMove, index, button, shift, x, y)) return;
        int mode = Env.ToolMode;
        PointerEvent e{index, button, shift, x, y};
        // ToolAbove is asked only while no press is captured, so a drag cannot change hands
        // halfway.
        ViewportTool *above = captured_ || !ToolAbove ? nullptr : ToolAbove();
        if (ViewportTool *t = captured_ ? captured_ : above ? above : tool(mode)) {
            if (button) t->move(e);
            else t->hover(e);
        }
        // The middle button navigates whatever tool is in force.
        if (button == kMiddleButton && !camera_mode(mode))
            picWindow_MouseMove_PanRevolveZoomCammoveCamroll(index, button, shift, x, y);
    });
}

void Viewports::picWindow_MouseUp(int index, int button, int shift, float x, float y) {
    trap_report("Form1", "picWindow_MouseUp", [&] {
        element(ViewportCams, index);
        MouseUpX = x;
        MouseUpY = y;
        ViewportTool *above = ToolAbove ? ToolAbove() : nullptr;
        ViewportTool *t = captured_ ? captured_ : above ? above : tool(Env.ToolMode);
        // The capture ends before the plug-ins are asked, so a release they take, or an exception
        // on the way, does not leave the pointer with the old tool. `t` has been chosen by then
        // and still gets its release below.
        captured_ = nullptr;
        pressed_ = false;
        // The plug-ins see the release before the tool and may take it or change it.
        if (plugins_took(PluginMouseUp, index, button, shift, x, y)) return;
        if (!world_.WorldLoaded) return;
        PointerEvent e{index, button, shift, x, y};
        // Mirrors the press: a release that goes to the tool from ToolAbove is kept from
        // EveryPress.
        if (EveryPress && !(above && t == above)) EveryPress->release(e);
        int mode = Env.ToolMode;
        // A middle-button revolve in the Select, Move and Scale tools spins on as the Revolve tool's does.
        if (button == kMiddleButton && (mode == 0 || mode == 1 || mode == 3)) StartSpin(index);
        if (t) t->release(e);
    });
}

std::uint32_t Viewports::GetClickedGroup(float x, float y) {
    return trap("Form1", "GetClickedGroup", [&]() -> std::uint32_t {
        double point[3] = {0, 0, 0};
        std::uint32_t object = 0, polygon = 0;
        engine::point_2d_to_3d(to_long(round_half_even(x)), to_long(round_half_even(y)), point, object, polygon);
        // A position with no polygon under it gives 0.
        return polygon ? engine::polygon_group(polygon) : 0;
    });
}

void Viewports::SpinTick() {
    if (engine::call_depth() > 0) return;  // the spin waits for the engine call under way
    trap_report("Form1", "SpinTick", [&] {
        bool any = false;
        // Each camera gets its step on each tick, even after one has reported that it still spins.
        // The timer stops once none does.
        for (NavCamera &c : ViewportCams)
            if (c.SpinStep()) any = true;
        if (!any) view_.set_spin_timer(false);
    });
}

void Viewports::StopAllSpins() {
    for (NavCamera &c : ViewportCams) c.StopAutoRevolve();
    view_.set_spin_timer(false);
}

bool Viewports::WantsWheel() const { return world_.WorldLoaded && PicBoxHasFocus; }

void Viewports::QueueWheel(int delta) { wheel_.push_back(delta); }

int Viewports::GetWheelMessages() {
    return trap("Form1", "GetWheelMessages", [&] {
        int result = 0;
        // At most 100 a poll; the rest wait for the next one.
        for (int count = 0; count < 100 && !wheel_.empty(); ++count) {
            int delta = wheel_.front();
            wheel_.pop_front();
            // The last entry read wins and only its sign counts; nothing is added up. Queued
            // deltas of 120, 120 and -120 give -1, and an empty queue gives 0.
            result = delta > 0 ? 1 : delta < 0 ? -1 : 0;
        }
        return result;
    });
}

void Viewports::ScrollCheck() {
    trap("Form1", "ScrollCheck", [&] {
        if (!WantsWheel()) {
            wheel_.clear();  // the filter passed them on; none is kept for later
            return;
        }
        int direction = GetWheelMessages();
        if (direction == 0) return;
        NavCamera &c = ViewportCams[static_cast<std::size_t>(PicBoxFocused)];
        double zoom = engine::camera_zoom(c.lngSceneCamera);
        double k = vxp::async_key_state(kKeyShift) < 0 ? 30 : 3;
        // One wheel step at world size 1000, factor 1 and zoom 45 changes the distance by 3 * 1000
        // / 45, about 66.7, and by about 667 with Shift held. A higher zoom shortens the step.
        c.dblViewingDistance = checked_divide(direction * Env.WorldSize * Env.NavigationSpeedFactor * k, zoom) +
                               c.dblViewingDistance;
        if (c.dblViewingDistance < 0.00001) c.dblViewingDistance = 0.00001;
        c.Update();
        c.ReSetCamDistFrmEye();
        picWindow_Paint(PicBoxFocused);
    });
}

void Viewports::PanelResized(float width_twips, float height_twips) {
    // The two calls are guarded one by one, so the focus frame is still updated when the layout
    // throws, and no exception reaches the code that reported the resize.
    try {
        Layout.picWinsResize(width_twips, height_twips);
    } catch (...) {
    }
    try {
        SetWindowFocus();
    } catch (...) {
    }
}

}  // namespace braxel
