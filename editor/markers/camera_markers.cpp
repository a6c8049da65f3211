/*
 * Keeps each scene camera and its marker group in step. Add builds, aligns and scales a marker;
 * the other methods look the camera up in the shared list, do nothing if it is absent, and apply
 * the same change to both. Each of those changes ends by calling forget_extent for the entry.
 */
#include "markers/camera_markers.h"

#include "engine/world_calls.h"
#include "markers/light_markers.h"

namespace braxel {

using maths::Vec3;

void CameraGrp::Add(std::uint32_t cam) {
    MarkerPair &entry = list_.append(cam);
    entry.marker = CreateCamGrp();
    AlignCamGrp(cam, entry.marker);
    // The size follows the world: 320.4 gives a scale of 0.1. An empty world would give 0 and
    // flatten the marker, hence the tiny substitute.
    MarkerScale = world_size_ * 0.1 / 320.4;
    if (MarkerScale == 0) MarkerScale = 1e-7;
    ScaleGrp(cam, MarkerScale);
}

std::uint32_t CameraGrp::CreateCamGrp() { return build_marker(2); }

void CameraGrp::AlignCamGrp(std::uint32_t cam, std::uint32_t marker) {
    Vec3 x{}, y{}, z{}, at{};
    engine::camera_axis_system(cam, x.data(), y.data(), z.data());
    engine::group_rotate_to_match_axis_system(marker, x.data(), y.data(), z.data());
    engine::camera_location(cam, at.data());
    engine::group_set_location(marker, at.data());
}






void CameraGrp::SetLocation(std::uint32_t cam, const Vec3 &loc) {
    int i = list_.find_entity(cam);
    if (i < 0) return;
    engine::camera_set_location(cam, loc.data());
    engine::group_set_location(list_.entry(i).marker, loc.data());
    forget_extent(i);
}

void CameraGrp::SetDirection(std::uint32_t cam, const Vec3 &dir) {
    int i = list_.find_entity(cam);
    if (i < 0) return;
    engine::camera_set_direction1(cam, dir.data());
    // The axes are read back after the camera has turned, so the marker takes its roll as well as
    // its direction.
    Vec3 x{}, y{}, z{};
    engine::camera_axis_system(cam, x.data(), y.data(), z.data());
    engine::group_rotate_to_match_axis_system(list_.entry(i).marker, x.data(), y.data(), z.data());
    forget_extent(i);
}

void CameraGrp::Move(std::uint32_t cam, const Vec3 &by) {
    int i = list_.find_entity(cam);
    if (i < 0) return;
    engine::camera_move(cam, 0, by[0], by[1], by[2]);
    engine::group_move(list_.entry(i).marker, by.data(), 0);
    forget_extent(i);
}

void CameraGrp::Rotate(std::uint32_t cam, double degrees, int axis, bool use_centre, double cx, double cy, double cz) {
    Vec3 centre{cx, cy, cz};
    // Without a given centre the camera turns on the spot, as its own location is the pivot.
    if (!use_centre) engine::camera_location(cam, centre.data());
    int i = list_.find_entity(cam);
    if (i < 0) return;
    engine::camera_rotate(cam, axis, degrees, 0);
    engine::group_rotate(list_.entry(i).marker, degrees, 0, axis);
    forget_extent(i);
    // The turn above sets the orientation; here the location is swung around the centre.
    // SetLocation then places camera and marker on the same absolute point.
    Vec3 at{};
    engine::camera_location(cam, at.data());
    maths::RotatePointAboutAxis(at, degrees, axis, centre);
    SetLocation(cam, at);
}


}  // namespace braxel
