#include "markers/light_markers.h"

#include "engine/world_calls.h"

namespace braxel {

using maths::Vec3;

void LightGrp::Add(std::uint32_t light, int type) {
    MarkerPair &entry = list_.append(light);
    entry.marker = build_marker(type == 1 ? 1 : 0);
    align(light, entry.marker);
    GrpScale = world_size_ * 0.1 / 320.4;
    if (GrpScale == 0) GrpScale = 1e-7;
    ScaleGrp(light, GrpScale);
}

// Turns the marker to the light's direction (x along it, z as near world up as it can be) and
// puts its centre on the light.
void LightGrp::align(std::uint32_t light, std::uint32_t marker) {
    Vec3 dir{}, at{};
    engine::light_direction(light, dir.data());
    const Vec3 zero{0, 0, 0}, up{0, 0, 1};
    engine::group_rotate_to_match_axis_system(marker, dir.data(), zero.data(), up.data());
    engine::light_location(light, at.data());
    engine::group_set_location(marker, at.data());
}






void LightGrp::SetLocation(std::uint32_t light, const Vec3 &loc) {
    int i = list_.find_entity(light);
    if (i < 0) return;
    engine::light_set_location(light, loc.data());
    engine::group_set_location(list_.entry(i).marker, loc.data());
    forget_extent(i);
}

void LightGrp::SetDirection(std::uint32_t light, const Vec3 &dir) {
    int i = list_.find_entity(light);
    if (i < 0) return;
    engine::light_set_direction(light, dir.data());
    const Vec3 zero{0, 0, 0}, up{0, 0, 1};
    engine::group_rotate_to_match_axis_system(list_.entry(i).marker, dir.data(), zero.data(), up.data());
    forget_extent(i);
}

void LightGrp::Move(std::uint32_t light, const Vec3 &by) {
    int i = list_.find_entity(light);
    if (i < 0) return;
    Vec3 at{};
    engine::light_location(light, at.data());
    maths::add_vector(at, by);
    engine::light_set_location(light, at.data());
    engine::group_move(list_.entry(i).marker, by.data(), 0);
    forget_extent(i);
}

void LightGrp::Rotate(std::uint32_t light, double degrees, int axis, bool use_centre, double cx, double cy,
                      double cz) {
    Vec3 centre{cx, cy, cz};
    if (!use_centre) engine::light_location(light, centre.data());
    int i = list_.find_entity(light);
    if (i < 0) return;
    std::uint32_t marker = list_.entry(i).marker;
    engine::group_rotate(marker, degrees, 0, axis);
    forget_extent(i);
    // The light's direction turns with its marker. It is turned itself rather than read back from
    // the marker's computed axes, whose x axis the engine may give either way round: a turn and
    // the opposite turn then always give the direction back.
    Vec3 dir{};
    engine::light_direction(light, dir.data());
    maths::RotatePointAboutAxis(dir, degrees, axis, {0, 0, 0});
    engine::light_set_direction(light, dir.data());
    Vec3 at{};
    engine::light_location(light, at.data());
    maths::RotatePointAboutAxis(at, degrees, axis, centre);
    SetLocation(light, at);
}


void LightGrp::switch_kind(std::uint32_t light, int type) {
    int i = list_.find_entity(light);
    if (i < 0) return;
    bool shown = engine::group_is_disabled(list_.entry(i).marker) == 0;
    engine::group_delete_members(list_.entry(i).marker);
    list_.entry(i).marker = build_marker(type);
    forget_extent(i);
    Vec3 dir{}, at{};
    engine::light_direction(light, dir.data());
    engine::light_location(light, at.data());
    SetDirection(light, dir);
    SetLocation(light, at);
    engine::group_disable(list_.entry(i).marker, shown ? 0 : 1);
}

void LightGrp::SwitchToDirectional(std::uint32_t light) { switch_kind(light, 1); }
void LightGrp::SwitchToOmni(std::uint32_t light) { switch_kind(light, 0); }

}  // namespace braxel
