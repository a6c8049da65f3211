/*
 * Connects the gizmo's drawing surface and the status and repaint callbacks to plain members, so a
 * test can drive a drag and read what it caused. Drawing comes first, because the pixel helpers
 * work from the screen centre and axis ends the gizmo holds. A full drag goes through the
 * viewports, while the single-event helpers call the gizmo directly. Scene snapshots taken before
 * and after then show what a drag or its undo changed.
 */
#pragma once
// The gizmo of viewport 0 (the top view) over the transforms' fixture, with drags replayed as
// pointer events: their positions, buttons and keys.
#include "gizmo_fixture.h"

#include <functional>
#include <string>

#include <vxplatform/gdi.h>

#include "gizmo/transform_gizmo.h"
#include "prefs/preferences.h"

namespace braxel::test {

using maths::Pixel;

// The callbacks capture this fixture, so they must not be called once it is gone.
class GizmoDragTest : public test::GizmoTest {
protected:
    explicit GizmoDragTest(int history_size = 20) : GizmoTest(history_size) {
        // A drag never jumps the pointer unless a test gives it a screen.
        surface.screen_size = nullptr;
        surface.move_pointer = nullptr;
        // The surface gets only the handles; the fixture created the pens and deletes them in its
        // destructor.
        for (std::size_t i = 0; i < pens.size(); ++i) surface.pens[i] = pens[i];
        surface.window = [this](int i) { return vv.windows.at(static_cast<std::size_t>(i)); };
        surface.render_dc = [this] { return views.RenderDC; };
        surface.show_picture = [this](int) { ++shown; };
        // An origin of 0,0 makes window and screen coordinates the same.
        surface.window_origin = [](int) { return Pixel{0, 0}; };
        surface.focused = [this] { return views.PicBoxFocused; };
        tw.SetStatusPanel = [this](int panel, const std::string &text) {
            // Only text for panel 5 is kept; other panels are ignored.
            if (panel == 5) status = text;
        };
        tw.UpdateCamerasSingle = [this](int) { ++single_repaints; };
        tw.UpdateCameras = [this] { ++all_repaints; };
        app_prefs() = Preferences{};
    }
    ~GizmoDragTest() override {
        app_prefs() = Preferences{};
        for (std::uint32_t p : pens) vxp::delete_object(p);
    }

    std::uint32_t cam0() { return views.ViewportCams[0].lngSceneCamera; }
    void draw(bool onto_window = false) { gizmo.Draw(0, sel.CurrSelEntityHandle, cam0(), onto_window); }
    // Whole-pixel division drops a half: ends at 100 and 141 give 120.
    Pixel middle(int axis) const {
        const Pixel &e = gizmo.ScreenAxisEnd[static_cast<std::size_t>(axis)];
        return {(gizmo.ScreenCenter[0] + e[0]) / 2, (gizmo.ScreenCenter[1] + e[1]) / 2};
    }
    // Pixel `steps` along the screen image of the axis from its middle (its tip side positive).
    Pixel along(int axis, int steps) const {
        Pixel m = middle(axis);
        const Pixel &e = gizmo.ScreenAxisEnd[static_cast<std::size_t>(axis)];
        double dx = e[0] - gizmo.ScreenCenter[0], dy = e[1] - gizmo.ScreenCenter[1];
        double len = std::hypot(dx, dy);
        return {m[0] + static_cast<int>(std::lround(steps * dx / len)), m[1] + static_cast<int>(std::lround(steps * dy / len))};
    }
    static PointerEvent at(const Pixel &p, int button, int keys = 0) {
        return PointerEvent{0, button, keys, static_cast<float>(p[0]), static_cast<float>(p[1])};
    }
    void pointer(const Pixel &p, int button) { gizmo.MouseMove(at(p, button)); }
    // The press carries position 0,0, so the axis has to come from a pointer move made before it.
    void press() { gizmo.MouseDown(at({0, 0}, 1), tool); }
    void release() { gizmo.MouseUp(at({0, 0}, 1)); }
    // Hover over the axis, press, move through `path` and release, as the viewport's widget sends
    // the events to the viewports, which hand them to the tool of the mode in force.
    void drag(int axis, const std::vector<int> &steps, const std::function<void(int)> &between = {}) {
        // Refreshes the screen ends that the positions below are computed from.
        draw();
        auto move = [&](const Pixel &p, int button) {
            views.picWindow_MouseMove(0, button, 0, static_cast<float>(p[0]), static_cast<float>(p[1]));
        };
        views.PicBoxFocused = 0;
        move(middle(axis), 0);
        views.picWindow_MouseDown(0, 1, 0, 0, 0);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // Steps count from the axis middle, not from the previous position: {10, 20} ends at
            // 20, not 30. The middle is read anew each time, so a gizmo that shifts on screen
            // shifts the next position too.
            move(along(axis, steps[i]), 1);
            if (between) between(static_cast<int>(i));
        }
        views.picWindow_MouseUp(0, 1, 0, 0, 0);
    }
    // Every location the transforms can change.
    std::vector<double> snapshot() {
        std::vector<double> all;
        auto add = [&](const Vec3 &p) { all.insert(all.end(), p.begin(), p.end()); };
        for (std::uint32_t g : {red, green, blue})
            for (std::uint32_t p : points_of(g)) add(xyz(p));
        Vec3 d{};
        add(camera_at(camera));
        engine::camera_direction(camera, d.data());
        add(d);
        add(light_at(light));
        engine::light_direction(light, d.data());
        add(d);
        for (int i = 0; i < engine::track_num_points(track); ++i) add(track_point(i));
        return all;
    }
    // ASSERT leaves only this helper, so the calling test carries on after a mismatch. The index
    // printed is the place in the snapshot list.
    static void expect_same(const std::vector<double> &a, const std::vector<double> &b, double tolerance = 1e-6) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], tolerance) << "value " << i;
    }

    // Created before the constructor body runs, which copies them to the surface by index.
    std::array<std::uint32_t, 5> pens{vxp::create_pen(vxp::make_colour(255, 255, 255), 1),
                                      vxp::create_pen(vxp::make_colour(255, 0, 0), 2),
                                      vxp::create_pen(vxp::make_colour(0, 255, 0), 2),
                                      vxp::create_pen(vxp::make_colour(0, 0, 255), 2),
                                      vxp::create_pen(vxp::make_colour(255, 255, 0), 2)};
    GizmoSurface &surface = installed.Paint;
    TransformGizmo &gizmo = installed.gizmo(0);
    // A starting text that lets a test tell "never set" from "set to empty".
    std::string status = "untouched";
    int shown = 0, single_repaints = 0, all_repaints = 0;
};

}  // namespace braxel::test
