/*
 * Turns movement of the screen cursor into changes of an orbit camera's angles, distance, offsets,
 * roll and zoom. A press stores the cursor position in LastMouseX and LastMouseY; each later step
 * measures its deltas from there and then moves the stored point on. A drag step leaves the final
 * placing to its caller, which must call Update afterwards, while the projection toggle and the
 * spin call it themselves. The spin takes its speed from the same stored point, so it has to start
 * before anything overwrites that point.
 */
#include "viewports/nav_camera.h"

#include <cmath>

#include <vxplatform/clock.h>
#include <vxplatform/cursor.h>
#include <vxplatform/keys.h>

#include "engine/world_calls.h"
#include "host/entity_kind.h"
#include "errors/runtime.h"

namespace braxel {
namespace {

bool key_held(int key) { return vxp::async_key_state(key) < 0; }

}  // namespace

using maths::Vec3;

void NavCamera::MouseDown() {
    vxp::screen_point p = vxp::cursor().position();
    LastMouseX = p.x;
    LastMouseY = p.y;
    AutoRevolving = false;
}

void NavCamera::MouseMove(int button, int keys, float &sx, float &sy) {
    bool shift = (keys & 1) != 0, alt = (keys & 4) != 0;
    vxp::cursor_service &pointer = vxp::cursor();
    vxp::screen_point p = pointer.position();
    // The position is read before the pause, so the step works with the place from 10 ms earlier.
    // The calling thread blocks here, which limits a drag to 100 steps a second.
    vxp::sleep_ms(10);
    sx = static_cast<float>(p.x);
    sy = static_cast<float>(p.y);

    // Near an edge the pointer jumps to the other side and the step moves nothing.
    if (WrapCursor(pointer, p)) return;

    double z = engine::camera_zoom(lngSceneCamera);
    double dx = sx - LastMouseX, dy = sy - LastMouseY;
    auto revolve = [&] {
        HorizontalAngle -= dx * 0.01;
        VerticalAngle -= dy * 0.01;
    };
    auto zoom = [&] {
        // The change is proportional to the zoom: 40 pixels at zoom 45 give 45 + 40 * 45 / 400 =
        // 49.5.
        double nz = z + checked_divide(dy * z, 400);
        if (nz < 1) nz = 1.0;
        if (nz > 179) nz = 179.0;
        engine::camera_set_zoom(lngSceneCamera, nz);
    };
    auto dolly = [&] {
        // A higher zoom shortens the step: 9 pixels at zoom 45, world size 1000 and factor 1 give
        // 9 * 1000 / 450 = 20. The floor below keeps the distance positive.
        dblViewingDistance += checked_divide(dy * env_.NavigationSpeedFactor * env_.WorldSize, z * 10);
        if (dblViewingDistance < 0.00001) dblViewingDistance = 0.00001;
        ReSetCamDistFrmEye();
    };
    if (button == kLeftButton) {
        switch (env_.ToolMode) {
        case 4: PanCamera(sx, sy, shift); break;
        case 5: revolve(); break;
        case 6: zoom(); break;
        case 7: dolly(); break;
        case 8: RollAngle += dy / 80; break;
        default: break;
        }
    } else if (key_held(kKeyI)) {
        // The I key is no part of a mouse event: the key table says whether it is held.
        PanCamera(sx, sy, shift);
    } else if (button == kMiddleButton) {
        if (shift) PanCamera(sx, sy, shift);
        else if (alt) dolly();
        else revolve();
    }

    NormalizeAngles();
    LastMouseX = sx;
    LastMouseY = sy;
}

void NavCamera::PanCamera(double x, double y, bool shift) {
    double dx = x - LastMouseX, dy = y - LastMouseY;
    double W = round_half_even(env_.FocusedViewportWidthTwips ? env_.FocusedViewportWidthTwips() : 0);
    double z = engine::camera_zoom(lngSceneCamera);
    if (shift) {
        Vec3 ax{}, ay{}, az{};
        engine::camera_axis_system(lngSceneCamera, ax.data(), ay.data(), az.data());
        // World units per pixel at the look-at distance: zoom 45, distance 200 and width 4500 give
        // 9000 / 18000 = 0.5.
        double k = checked_divide(z * dblViewingDistance, W * 4);
        maths::MovePoint(LookAtPoint, LookAtPoint, ay, false, -dx * k, 0);
        maths::MovePoint(LookAtPoint, LookAtPoint, az, false, dy * k, 0);
        Update();
        return;
    }
    std::uint32_t group = env_.CurrSelEntityType == kEntityGroup ? env_.CurrSelEntityHandle : env_.RootGroup;
    Vec3 ref{}, at{};
    engine::group_rotate_reference_point(group, ref.data());
    engine::camera_location(lngSceneCamera, at.data());
    // Without Shift the look-at point stays and only the offsets change. The scale follows the
    // camera's distance to the selected group, or to the root group when the selection is no
    // group.
    double D = engine::distance(at.data(), ref.data());
    double k = checked_divide(D * z, W * 3.8);
    HorizontalOffset -= dx * k;
    VerticalOffset += dy * k;
}

void NavCamera::ToggleProjection() {
    double z = engine::camera_zoom(lngSceneCamera);
    if (z > 1) {
        SavedZoom = z;
        // Zoom times distance stays constant across the toggle: zoom 45 at distance 10 becomes
        // zoom 1 at 450, and the way back gives 1 * 450 / 45 = 10.
        dblViewingDistance = z * dblViewingDistance;
        engine::camera_set_zoom(lngSceneCamera, 1.0);
    } else {
        dblViewingDistance = checked_divide(z * dblViewingDistance, SavedZoom);
        engine::camera_set_zoom(lngSceneCamera, SavedZoom);
    }
    Update();
    ReSetCamDistFrmEye();
    if (env_.RepaintFocused) env_.RepaintFocused();
}

void NavCamera::AutoRevolve() {
    vxp::screen_point p = vxp::cursor().position();
    spinH_ = (p.x - LastMouseX) * 0.01;
    spinV_ = (p.y - LastMouseY) * 0.01;
    if (spinH_ == 0 && spinV_ == 0) return;
    AutoRevolving = true;
}

bool NavCamera::SpinStep() {
    if (!AutoRevolving) return false;
    HorizontalAngle -= spinH_;
    VerticalAngle -= spinV_;
    Update();
    if (AutoRevolving && env_.RepaintFocused) env_.RepaintFocused();
    return AutoRevolving;
}

void NavCamera::StopAutoRevolve() { AutoRevolving = false; }

}  // namespace braxel
