/*
 * Turns two angles and a distance into the position and axes of an engine camera circling a
 * look-at point. Initialize, the PointAt methods and SetLookAtOffset only store values; the engine
 * camera moves when Update reads them. WrapCursor and NormalizeAngles keep the pointer and the
 * angles in range during a drag.
 */
#include "geometry/orbit_camera.h"

#include <cmath>

#include "engine/world_calls.h"
#include "errors/runtime.h"

namespace braxel {

using maths::Vec3;

void OrbitCamera::Initialize(double dist, double horizontal, double vertical) {
    dblViewingDistance = dist;
    HorizontalAngle = horizontal;
    VerticalAngle = vertical;
}

void OrbitCamera::Update() {
    double H = HorizontalAngle, V = VerticalAngle, d = dblViewingDistance;
    double r = std::cos(V) * d;
    CamLocation = {std::cos(H) * r, std::sin(H) * r, std::sin(V) * d};
    Vec3 x{}, y{}, z{};
    engine::camera_axis_system(lngSceneCamera, x.data(), y.data(), z.data());
    Vec3 new_x;
    // CamLocation is still relative to the look-at point here; the axes and the plane through the
    // origin depend on that, so LookAtPoint is added only afterwards.
    maths::Normalize_vector(CamLocation, new_x);
    maths::Plane vertical_plane;
    maths::GetPlaneDefinedByPtsPQR({0, 0, 0}, CamLocation, {0, 0, 1}, vertical_plane);
    Vec3 up;
    // Up is the camera's present z axis flattened into the vertical plane, so it carries on from
    // the previous orientation.
    maths::ImageOfPointOnPlane(z, vertical_plane, up);
    maths::Normalize_vector(up, up);
    Vec3 zero{0, 0, 0};
    engine::camera_set_axis_system(lngSceneCamera, new_x.data(), zero.data(), up.data());
    maths::add_vector(CamLocation, LookAtPoint);
    engine::camera_set_location(lngSceneCamera, CamLocation.data());
    engine::camera_move(lngSceneCamera, 2, 0, HorizontalOffset, 0);
    engine::camera_move(lngSceneCamera, 2, 0, 0, VerticalOffset);
    engine::camera_rotate_x_radians(lngSceneCamera, RollAngle, 2);
}

void OrbitCamera::ReSetCamDistFrmEye() {
    double z = engine::camera_zoom(lngSceneCamera);
    // Half the orbit radius over the zoom: a radius of 100 at zoom 2 gives 25.
    engine::camera_set_distance_from_eye(lngSceneCamera, checked_divide(dblViewingDistance * 0.5, z));
}

void OrbitCamera::PointAtGrp(std::uint32_t group) { engine::group_rotate_reference_point(group, LookAtPoint.data()); }
void OrbitCamera::PointAtGrpLoc(std::uint32_t group) { engine::group_location(group, LookAtPoint.data()); }
void OrbitCamera::PointAtLoc(const Vec3 &at) { LookAtPoint = at; }
void OrbitCamera::SetLookAtOffset(double vertical, double horizontal) {
    VerticalOffset = vertical;
    HorizontalOffset = horizontal;
}

bool OrbitCamera::WrapCursor(vxp::cursor_service &pointer, vxp::screen_point p) {
    int width = pointer.screen_width(), height = pointer.screen_height();
    vxp::screen_point to = p;
    // The targets lie one pixel outside the 10-pixel bands, so a jump does not trigger the next;
    // with height 1080, 1070 goes to 11 and 10 to 1069. In a corner only y jumps.
    if (p.y >= height - 10) to.y = 11;
    else if (p.y <= 10) to.y = height - 11;
    else if (p.x >= width - 10) to.x = 11;
    else if (p.x <= 10) to.x = width - 11;
    if (to == p || !pointer.set_position(to)) return false;
    LastMouseX = to.x;
    LastMouseY = to.y;
    return true;
}

void OrbitCamera::NormalizeAngles() {
    for (double *a : {&HorizontalAngle, &VerticalAngle}) {
        if (*a > kTwoPi) *a -= kTwoPi;
        if (*a < -kTwoPi) *a += kTwoPi;
    }
    if (HorizontalAngle < 0) HorizontalAngle += kTwoPi;
    if (VerticalAngle < 0) VerticalAngle += kTwoPi;
    if (RollAngle > 1.57) RollAngle = 1.57;
    if (RollAngle < -1.57) RollAngle = -1.57;
}

}  // namespace braxel
