#pragma once
// The transforms of the selection that the gizmo's drag steps, the numeric dialog and the undo
// records share: moving, turning and scaling points, welded sets, groups and the members of a
// multiple selection. Points and welded sets turn a pair of coordinates (axis 0 turns y toward z,
// 1 x toward z, 2 x toward y); groups, cameras and lights turn right-handed as the engine does.
#include <cstdint>
#include <vector>

#include "gizmo/edit_state.h"
#include "gizmo/transform_world.h"

namespace braxel::xform {

using maths::Vec3;

// A scale factor that can be applied and undone: 0 (or one too small to divide by) becomes
// 0.000001 with its sign, and a factor that is not a finite number becomes 1.
double usable_factor(double f);
Vec3 usable_factors(const Vec3 &f);
// True when an odd number of the factors is negative: the scale mirrors.
bool mirrors(const Vec3 &f);

// Turns of a pair of coordinates about a centre (axis 0 turns y toward z, 1 x toward z, 2 x
// toward y; any other axis none) as one linear map, so that many steps cost one product per point.
struct PairTurn {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    static PairTurn of(int axis, double angle);
    PairTurn then(const PairTurn &next) const;  // this turn followed by `next`
    // Inline, and each coordinate worked out whole before p is written: a step turns every
    // selected point through it, and a point written coordinate by coordinate and read back whole
    // stalls the step (its loads wait for the stores).
    void apply(Vec3 &p, const Vec3 &centre) const {
        const double dx = p[0] - centre[0], dy = p[1] - centre[1], dz = p[2] - centre[2];
        const double x = centre[0] + m[0][0] * dx + m[0][1] * dy + m[0][2] * dz;
        const double y = centre[1] + m[1][0] * dx + m[1][1] * dy + m[1][2] * dz;
        const double z = centre[2] + m[2][0] * dx + m[2][1] * dy + m[2][2] * dz;
        p = {x, y, z};
    }
};

// The selected points and welded sets moved, turned and scaled. Each is one read and one write
// of the whole list in the engine, which brings every polygon owning a written point up to date
// once; a list holding a bad handle is refused whole (reported by the engine), nothing moved.
// move_points and move_welded are true when the points moved.
bool move_points(const std::vector<std::uint32_t> &points, const Vec3 &d);
bool move_welded(const WeldedSetsView &sets, const Vec3 &d);
void rotate_points(const std::vector<std::uint32_t> &points, const Vec3 &centre, int axis, double angle);
void rotate_welded(const WeldedSetsView &sets, const Vec3 &centre, int axis, double angle);
void scale_points(const std::vector<std::uint32_t> &points, const Vec3 &centre, const Vec3 &f);
void scale_welded(const WeldedSetsView &sets, const Vec3 &centre, const Vec3 &f);
void turn_points(const std::vector<std::uint32_t> &points, const PairTurn &turn, const Vec3 &centre);
void turn_welded(const WeldedSetsView &sets, const PairTurn &turn, const Vec3 &centre);

// A group scaled in world axes about its box centre; a mirroring scale turns its polygons back
// outwards.
void scale_group(std::uint32_t group, const Vec3 &f);
// A group turned about `centre`, its own rotate reference point kept.
void rotate_group_about(std::uint32_t group, const Vec3 &centre, double angle, int axis);

// The groups, cameras and lights of a multiple selection (tracks stay).
void move_members(TransformWorld &w, const MembersView &m, const Vec3 &d);
void rotate_members(TransformWorld &w, const MembersView &m, const Vec3 &centre, double angle, int axis);
void scale_members(TransformWorld &w, const MembersView &m, const Vec3 &centre, const Vec3 &f);

// A track's points (all, or the listed ones) scaled or turned about a centre.
void move_track_points(std::uint32_t track, const std::vector<int> &points, const Vec3 &d);
void scale_track_points(std::uint32_t track, const std::vector<int> &points, const Vec3 &centre, const Vec3 &f);
void rotate_track_points(std::uint32_t track, const std::vector<int> &points, const Vec3 &centre, int axis,
                         double angle);
std::vector<int> all_track_points(std::uint32_t track);

// The selection's transforms as the gizmo applies them, by the edit context (the track contexts
// with the cameras tab shown). None repaints or records.
void MoveSelection(TransformWorld &w, const Vec3 &d);
void RotateSelection(TransformWorld &w, int axis, double angle);
void ScaleCurrentSelection(TransformWorld &w, const Vec3 &f);

}  // namespace braxel::xform
