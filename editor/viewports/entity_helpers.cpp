/*
 * Reads and changes groups, polygons and tracks through engine handles. Polygons, points and
 * groups are walked as chains from a first handle until the engine gives 0, while track points are
 * numbered from 0. A track's centre and size both come from its bounding box, and SetTrackLocation
 * builds on that centre. Turning and scaling instead take their centre from the caller, so it must
 * be current before the call.
 */
#include "viewports/entity_helpers.h"

#include "engine/entity_calls.h"
#include "engine/group_list_calls.h"
#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "errors/runtime.h"

namespace braxel {

using maths::Vec3;

namespace {

// Shorter lists of groups are read one call per group.
constexpr std::size_t kGroupListFrom = 4;

// The next handle is asked for after f has run on the present one, so f may change a polygon but
// must not delete it or take it out of the group.
template <class F>
void each_polygon(std::uint32_t group, F &&f) {
    for (std::uint32_t p = engine::group_first_polygon(group); p; p = engine::group_next_polygon(group, p)) f(p);
}

// Turns the pair (a, b) of a point about the pair (ca, cb).
void turn_pair(double &a, double &b, double ca, double cb, double angle) {
    maths::Vec2 out;
    maths::RotatePoint2D({a, b}, {ca, cb}, angle, out);
    a = out[0];
    b = out[1];
}

// Turns the point about a line through c parallel to the axis: 0 changes y and z, 1 changes x and
// z, 2 changes x and y. Any other number leaves the point as it is.
void turn_point(Vec3 &p, const Vec3 &c, int axis, double angle) {
    if (axis == 0) turn_pair(p[1], p[2], c[1], c[2], angle);
    else if (axis == 1) turn_pair(p[0], p[2], c[0], c[2], angle);
    else if (axis == 2) turn_pair(p[0], p[1], c[0], c[1], angle);
}

}  // namespace

// Four characters "ab" plus two nulls come back as "ab"; text without a null is returned whole.
std::string TrimAtNull(const std::string &text) {
    std::size_t at = text.find('\0');
    return at == std::string::npos ? text : text.substr(0, at);
}

// Kind 6 ignores the entity and answers from the selection state, so that centre must have been
// worked out beforehand.
void GetEntityLocation(std::uint32_t entity, int kind, Vec3 &location, const HelperSelection &sel) {
    switch (kind) {
    case 1: engine::group_location(entity, location.data()); break;
    case 2: engine::camera_location(entity, location.data()); break;
    case 3: GetTrackCenter(entity, location); break;
    case 4: engine::light_location(entity, location.data()); break;
    case 6: location = sel.SelObjsAvgCenter; break;
    default: break;
    }
}

bool SeveralEntitiesCentre(const std::vector<std::uint32_t> &groups, const std::vector<std::uint32_t> &cameras,
                           const std::vector<std::uint32_t> &lights, Vec3 &centre, bool groups_alive) {
    std::size_t total = groups.size() + cameras.size() + lights.size();
    if (total == 0) return false;
    Vec3 sum{0, 0, 0};
    auto add = [&](const std::vector<std::uint32_t> &members, int (*read)(std::uint32_t, double *)) {
        for (std::uint32_t h : members) {
            Vec3 p{0, 0, 0};
            read(h, p.data());
            maths::add_vector(sum, p);
        }
    };
    // A long list of live groups is summed by the engine in one call; any other goes one group at
    // a time, so that a bad entry is reported as it always was. The engine adds the points in the
    // list's order from +0, as the loop does: the sum is the same to the bit either way.
    bool summed = false;
    if (groups.size() >= kGroupListFrom) {
        try {
            summed = (groups_alive || engine::all_groups_alive(groups.data(), groups.size())) &&
                     engine::groups_reference_point_sum(groups, sum.data()) >= 0;
        } catch (const RunError &) {
            // An engine without the list calls.
        }
    }
    if (!summed) add(groups, engine::group_rotate_reference_point);
    add(cameras, engine::camera_location);
    add(lights, engine::light_location);
    // Each entity weighs the same, whatever its size: two groups at x 0 and 6 and a light at x 3
    // give 9 / 3 = 3. The total cannot be 0 here because of the early return.
    maths::mul_vector(sum, 1.0 / static_cast<double>(total));
    centre = sum;
    return true;
}

// The box holds the three minima first and the three maxima after them, so an extent from -1 to 4
// gives 5.
void GetGroupBoxSize(std::uint32_t group, Vec3 &size) {
    double box[6] = {0, 0, 0, 0, 0, 0};
    engine::group_bounding_box(group, box);
    for (int i = 0; i < 3; ++i) size[i] = box[i + 3] - box[i];
}

double GetGroupDepth(std::uint32_t group) {
    double d[3] = {0, 0, 0};
    engine::group_dimensions(group, d);
    return d[2];
}

// Climbs from the group through its fathers and stops at the first disabled one. A father of 0
// marks the top, which means nothing on the way was disabled.
bool IsGroupAndAncestorsEnabled(std::uint32_t group) {
    while (true) {
        if (engine::group_is_disabled(group) == 1) return false;
        group = engine::group_father(group);
        if (group == 0) return true;
    }
}

// The top group is skipped explicitly, so it is not returned even where the engine counts a group
// as included in itself.
std::uint32_t GetFirstIncludedGroupIncludingHidden(std::uint32_t top) {
    for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
        if (g != top && engine::group_included_in(g, top) == 1) return g;
    return 0;
}

// Keeps no place between calls: each one walks the groups from the start until it passes `last`.
// If `last` has been deleted or moved out of `top`, it is not found and the result is 0, which
// ends the caller's loop early. Fetch the next group before changing the present one in such a
// way.
std::uint32_t GetNextIncludedGroupIncludingHidden(std::uint32_t top, std::uint32_t last) {
    bool found = false;
    for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) {
        if (engine::group_included_in(g, top) != 1) continue;
        if (found && g != top) return g;
        // Set after the return test, so `last` itself is not handed back.
        if (g == last) found = true;
    }
    return 0;
}

void ValidateGroupPolygons(std::uint32_t group) {
    each_polygon(group, [](std::uint32_t p) { engine::polygon_is_valid(p); });
}

void ClearGroupPolsOrientation(std::uint32_t group) {
    each_polygon(group, [](std::uint32_t p) { engine::polygon_set_orientation(p, 0); });
}

void SetGroupPolsLightDiminution(std::uint32_t group, double value) {
    each_polygon(group, [&](std::uint32_t p) { engine::polygon_set_light_diminution(p, value); });
}

void SetGroupPolsTranslucency(std::uint32_t group, std::int32_t value) {
    std::uint8_t byte = to_byte(value);
    each_polygon(group, [&](std::uint32_t p) { engine::polygon_set_translucent(p, byte); });
}

void FlipPolygon(std::uint32_t polygon) {
    struct Values {
        Vec3 xyz{}, normal{};
        double uv[2] = {0, 0};
        double brightness = 0;
    };
    std::vector<std::uint32_t> points;
    for (std::uint32_t pt = engine::polygon_first_point(polygon); pt; pt = engine::point_next(pt)) points.push_back(pt);
    // Every corner is read before one is written. Writing straight away would overwrite the values
    // that the mirrored corner still has to take.
    std::vector<Values> values(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        engine::point_xyz(points[k], values[k].xyz.data());
        engine::point_bitmap_xy(points[k], values[k].uv);
        values[k].brightness = engine::point_brightness(points[k]);
        engine::point_normal(points[k], values[k].normal.data());
    }
    // Point k takes what stood at the mirrored corner, its normal with it, turned round.
    std::size_t n = points.size();
    // With three points, 0 and 2 exchange values while 1 takes its own back, with only its normal
    // turned.
    for (std::size_t k = 0; k < n; ++k) {
        Values &from = values[n - 1 - k];
        maths::Reverse_Vector(from.normal);
        engine::point_set_xyz(points[k], from.xyz.data());
        engine::point_set_bitmap_xy(points[k], polygon, from.uv);
        engine::point_set_brightness(points[k], from.brightness);
        engine::point_set_normal(points[k], from.normal.data());
        maths::Reverse_Vector(from.normal);
    }
    engine::polygon_is_valid(polygon);
}

void FlipGroupPolygons(std::uint32_t group) {
    each_polygon(group, [](std::uint32_t p) {
        // FlipPolygon moves values between points and leaves the chain of handles alone, so a
        // first point read before the call still starts it.
        std::uint32_t first = engine::polygon_first_point(p);
        FlipPolygon(p);
        for (std::uint32_t pt = first; pt; pt = engine::point_next(pt)) {
            Vec3 normal{};
            engine::point_normal(pt, normal.data());
            maths::Reverse_Vector(normal);
            engine::point_set_normal(pt, normal.data());
        }
    });
}

// The sum starts from the first three values already in `plane`, so pass zeros to get the plain
// mean.
void GetSelPolsAvgNormal(maths::Plane &plane, const HelperSelection &sel) {
    Vec3 sum{plane[0], plane[1], plane[2]};
    for (std::uint32_t p : sel.SelPols) {
        double pl[4] = {0, 0, 0, 0};
        engine::polygon_plane(p, pl);
        maths::add_vector(sum, {pl[0], pl[1], pl[2]});
    }
    // The mean is not brought to length 1: normals (1,0,0) and (0,1,0) give (0.5,0.5,0). With
    // nothing selected the division raises its error before `plane` is written.
    maths::mul_vector(sum, checked_divide(1.0, static_cast<double>(sel.SelPols.size())));
    plane = {sum[0], sum[1], sum[2], 0};
}

void GetTrackBoundingBox(std::uint32_t track, Box6 &box) {
    // Starts inside out, so the first point sets both ends. A track without points keeps these
    // values: its centre comes out as 0 and its size as -2e32.
    box = {1e32, 1e32, 1e32, -1e32, -1e32, -1e32};
    int n = engine::track_num_points(track);
    for (int i = 0; i < n; ++i) {
        Vec3 p{};
        engine::track_point(track, i, p.data());
        for (int k = 0; k < 3; ++k) {
            // The negated test also accepts a NaN as minimum, but the next point then replaces it,
            // since comparisons with NaN are false. The maximum passes over NaN.
            if (!(p[k] >= box[k])) box[k] = p[k];
            if (p[k] > box[k + 3]) box[k + 3] = p[k];
        }
    }
}

// The middle of the box, not the mean of the points: x values 0, 1 and 10 give 5.
void GetTrackCenter(std::uint32_t track, Vec3 &centre) {
    Box6 box;
    GetTrackBoundingBox(track, box);
    for (int i = 0; i < 3; ++i) centre[i] = (box[i] + box[i + 3]) / 2;
}

void GetTrackBoxSize(std::uint32_t track, Vec3 &size) {
    Box6 box;
    GetTrackBoundingBox(track, box);
    for (int i = 0; i < 3; ++i) size[i] = box[i + 3] - box[i];
}

void MoveTrackBy(std::uint32_t track, const Vec3 &offset) {
    int n = engine::track_num_points(track);
    for (int i = 0; i < n; ++i) {
        Vec3 p{};
        engine::track_point(track, i, p.data());
        maths::add_vector(p, offset);
        engine::track_set_point(track, i, p.data());
    }
}

// Location here means the centre of the bounding box. All points shift by one offset, so the track
// keeps its shape.
void SetTrackLocation(std::uint32_t track, const Vec3 &location) {
    Vec3 c{}, by{};
    GetTrackCenter(track, c);
    maths::sub_vector(c, location, by);
    MoveTrackBy(track, by);
}

void RotateTrack(std::uint32_t track, double angle, int axis, const HelperSelection &sel) {
    int n = engine::track_num_points(track);
    for (int i = 0; i < n; ++i) {
        Vec3 p{};
        engine::track_point(track, i, p.data());
        turn_point(p, sel.TrackCenter, axis, angle);
        engine::track_set_point(track, i, p.data());
    }
}

// A point number listed twice is turned twice, because each pass reads the point back from the
// engine.
void RotateSelTrackPts(std::uint32_t track, int axis, double angle, const HelperSelection &sel) {
    for (int i : sel.SelTrackPts) {
        Vec3 p{};
        engine::track_point(track, i, p.data());
        turn_point(p, sel.SelTrackPtsAvgCenter, axis, angle);
        engine::track_set_point(track, i, p.data());
    }
}

void ScaleTrack(std::uint32_t track, const Vec3 &factors, const HelperSelection &sel) {
    // A negative count is raised to 0 first; converted to an unsigned size it would ask for an
    // enormous vector.
    std::vector<int> all(static_cast<std::size_t>(std::max(0, engine::track_num_points(track))));
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    ScaleTrackPts(track, factors, all, sel.TrackCenter);
}

void ScaleTrackPts(std::uint32_t track, const Vec3 &factors, const std::vector<int> &points, const Vec3 &centre) {
    for (int i : points) {
        Vec3 p{};
        engine::track_point(track, i, p.data());
        // Scales the distance from the centre: centre 10, factor 2 and point 13 give 10 + 2 * 3 =
        // 16. A factor of 1 changes nothing, 0 puts the point on the centre, and a negative one
        // mirrors it.
        for (int k = 0; k < 3; ++k) p[k] = centre[k] + factors[k] * (p[k] - centre[k]);
        engine::track_set_point(track, i, p.data());
    }
}

}  // namespace braxel
