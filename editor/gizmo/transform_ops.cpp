#include "gizmo/transform_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/entity_calls.h"
#include "engine/gizmo_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "viewports/entity_helpers.h"
#include "geometry/maths.h"
#include "vxplatform/open_table.h"

namespace braxel::xform {

namespace {

constexpr double kTiniestFactor = 0.000001;

// One set of buffers for the lists of every transform (the editor transforms on one thread): a
// drag step over a large selection allocates nothing.
struct PlaceBuffers {
    std::vector<double> xyz, all_xyz;
};
PlaceBuffers &buffers() {
    static PlaceBuffers b;
    return b;
}

// Every point placed by `place` from where it is, in one read and one write of the whole list;
// the write brings the points' polygons up to date. True when the engine took the list: the
// buffer's positions are then the points' positions.
template <class F>
bool place_each(const std::vector<std::uint32_t> &points, F &&place) {
    if (points.empty()) return false;
    std::vector<double> &xyz = buffers().xyz;
    if (engine::points_xyz(points, xyz) < 0) return false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Vec3 p{xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
        place(p);
        for (std::size_t k = 0; k < 3; ++k) xyz[3 * i + k] = p[k];
    }
    return engine::points_set_xyz(points, xyz) >= 0;
}

// The welded sets of the last transform laid out flat: the first point of each set, every point
// set by set, and the sizes. A drag steps over the same sets again and again, so the layout is
// kept: the selection's sets while the stamps of its lists stay the same, a record's own sets
// while they compare equal. `version` changes with the layout.
struct FlatSets {
    std::vector<std::uint32_t> firsts, all, sizes;
    std::uint64_t version = 0;
    std::pair<std::uint64_t, std::uint64_t> key{0, 0};

    bool holds(const WeldedSetsView &sets) const {
        if (sets.key() != std::pair<std::uint64_t, std::uint64_t>{0, 0}) return sets.key() == key;
        std::size_t k = 0, at = 0;
        bool same = true;
        sets.for_each([&](const auto &set) {
            if (!same || set.empty()) return;
            if (k == sizes.size() || sizes[k] != set.size() ||
                !std::equal(set.begin(), set.end(), all.begin() + static_cast<std::ptrdiff_t>(at))) {
                same = false;
                return;
            }
            at += set.size();
            ++k;
        });
        return same && k == sizes.size() && key == std::pair<std::uint64_t, std::uint64_t>{0, 0};
    }
    void take(const WeldedSetsView &sets) {
        firsts.clear();
        all.clear();
        sizes.clear();
        sets.for_each([&](const auto &set) {
            if (set.empty()) return;
            firsts.push_back(set.front());
            all.insert(all.end(), set.begin(), set.end());
            sizes.push_back(static_cast<std::uint32_t>(set.size()));
        });
        key = sets.key();
        ++version;
    }
};
FlatSets &flat_layout() {
    static FlatSets flat;
    return flat;
}
const FlatSets &flat_sets(const WeldedSetsView &sets) {
    FlatSets &flat = flat_layout();
    if (flat.version == 0 || !flat.holds(sets)) flat.take(sets);
    return flat;
}

// Every point of a set written where its first point goes, all sets in one read and one write.
// True when the engine took the lists: the buffer's positions (b.xyz) are then where each set
// went, set by set.
template <class F>
bool each_set(const WeldedSetsView &sets, F &&place) {
    PlaceBuffers &b = buffers();
    const FlatSets &flat = flat_sets(sets);
    if (flat.firsts.empty() || engine::points_xyz(flat.firsts, b.xyz) < 0) return false;
    b.all_xyz.resize(3 * flat.all.size());
    std::size_t at = 0;
    for (std::size_t k = 0; k < flat.sizes.size(); ++k) {
        Vec3 p{b.xyz[3 * k], b.xyz[3 * k + 1], b.xyz[3 * k + 2]};
        place(p);
        for (std::size_t c = 0; c < 3; ++c) b.xyz[3 * k + c] = p[c];
        for (std::uint32_t n = 0; n < flat.sizes[k]; ++n, ++at)
            for (std::size_t c = 0; c < 3; ++c) b.all_xyz[3 * at + c] = p[c];
    }
    return engine::points_set_xyz(flat.all, b.all_xyz) >= 0;
}

// Point -> set index for the points of a flat layout: an open table (a drag over hundreds of
// thousands of points builds it once, without a node per point). Points are never 0.
using SetOfPoint = vxplatform::OpenTable<std::uint32_t, std::uint32_t, vxplatform::MixHash>;

// The corners of the selected polygons as sets of the flat layout, so that the centre of the
// polygons after a step comes from where the step put the sets, without asking the engine for
// each polygon. The map is trusted only once the engine's centres of one step have matched it
// bit for bit (a corner outside every set, a polygon without points, or one whose points are not
// in world space keep the engine's centres).
struct CornerMap {
    enum State { kUnchecked, kTrusted, kRefused };
    std::uint64_t version = 0;  // of the flat layout
    std::uint64_t polygons_stamp = 0;  // of the selection's polygons it was built for
    std::vector<std::uint32_t> corner_set, corners;
    State state = kUnchecked;

    void build(const FlatSets &flat, const std::vector<std::uint32_t> &pols, std::uint64_t stamp) {
        version = flat.version;
        polygons_stamp = stamp;
        corner_set.clear();
        corners.clear();
        state = kUnchecked;
        // The set each point is written with; a point listed twice ends where its last set goes.
        SetOfPoint set_of(flat.all.size());
        std::size_t at = 0;
        for (std::uint32_t k = 0; k < flat.sizes.size(); ++k)
            for (std::uint32_t n = 0; n < flat.sizes[k]; ++n) set_of[flat.all[at++]] = k;
        for (std::uint32_t poly : pols) {
            std::uint32_t count = 0;
            for (std::uint32_t pt = engine::polygon_first_point(poly); pt; pt = engine::point_next(pt), ++count) {
                const std::uint32_t *k = set_of.find(pt);
                if (!k) {
                    state = kRefused;
                    return;
                }
                corner_set.push_back(*k);
            }
            if (count == 0) {
                state = kRefused;
                return;
            }
            corners.push_back(count);
        }
    }
    // The centre of polygon i (its corners from `at`) as the engine computes it, from the sets'
    // positions.
    Vec3 centre(std::size_t i, std::size_t at, const std::vector<double> &set_xyz) const {
        double c[3] = {0, 0, 0};
        for (std::uint32_t n = 0; n < corners[i]; ++n) {
            const double *p = &set_xyz[3 * corner_set[at + n]];
            for (std::size_t k = 0; k < 3; ++k) c[k] += p[k];
        }
        double inv = 1.0 / corners[i];
        return {c[0] * inv, c[1] * inv, c[2] * inv};
    }
};

// The centre of the selected polygons right after their welded sets were placed (the flat layout
// and b.xyz are theirs), bit for bit what ComputeSelPolsAvgCenter measures.
void centre_after_placing(EditState &s) {
    static CornerMap map;
    const FlatSets &flat = flat_layout();
    if (s.SelPols.empty()) return;
    std::uint64_t stamp = s.selection().SelPolsArray.stamp();
    if (map.version != flat.version || map.polygons_stamp != stamp) map.build(flat, s.SelPols, stamp);
    const std::vector<double> &set_xyz = buffers().xyz;
    if (map.state == CornerMap::kRefused) {
        ComputeSelPolsAvgCenter(s);
        return;
    }
    Vec3 sum{0, 0, 0};
    std::size_t at = 0;
    for (std::size_t i = 0; i < s.SelPols.size(); ++i) {
        Vec3 c = map.centre(i, at, set_xyz);
        at += map.corners[i];
        if (map.state == CornerMap::kUnchecked) {
            Vec3 engine_c{0, 0, 0};
            engine::polygon_center(s.SelPols[i], engine_c.data());
            if (std::memcmp(engine_c.data(), c.data(), sizeof c) != 0) {
                map.state = CornerMap::kRefused;
                ComputeSelPolsAvgCenter(s);
                return;
            }
        }
        maths::add_vector(sum, c);
    }
    map.state = CornerMap::kTrusted;
    maths::mul_vector(sum, 1.0 / static_cast<double>(s.SelPols.size()));
    s.SelPolsAvgCenter = sum;
}

void scale_about(Vec3 &p, const Vec3 &c, const Vec3 &f) {
    for (int k = 0; k < 3; ++k) p[k] = c[k] + f[k] * (p[k] - c[k]);
}

}  // namespace

double usable_factor(double f) {
    if (!std::isfinite(f)) return 1;
    if (std::fabs(f) < kTiniestFactor) return std::signbit(f) ? -kTiniestFactor : kTiniestFactor;
    return f;
}

Vec3 usable_factors(const Vec3 &f) { return {usable_factor(f[0]), usable_factor(f[1]), usable_factor(f[2])}; }

bool mirrors(const Vec3 &f) { return ((f[0] < 0) + (f[1] < 0) + (f[2] < 0)) % 2 == 1; }

PairTurn PairTurn::of(int axis, double angle) {
    static constexpr int pairs[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    PairTurn t;
    if (axis < 0 || axis > 2) return t;
    double r = maths::Radians(angle), c = std::cos(r), s = std::sin(r);
    int a = pairs[axis][0], b = pairs[axis][1];
    t.m[a][a] = c;
    t.m[a][b] = -s;
    t.m[b][a] = s;
    t.m[b][b] = c;
    return t;
}

PairTurn PairTurn::then(const PairTurn &next) const {
    PairTurn t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            t.m[i][j] = 0;
            for (int k = 0; k < 3; ++k) t.m[i][j] += next.m[i][k] * m[k][j];
        }
    return t;
}

bool move_points(const std::vector<std::uint32_t> &points, const Vec3 &d) {
    return place_each(points, [&](Vec3 &p) { maths::add_vector(p, d); });
}

bool move_welded(const WeldedSetsView &sets, const Vec3 &d) {
    return each_set(sets, [&](Vec3 &p) { maths::add_vector(p, d); });
}

void turn_points(const std::vector<std::uint32_t> &points, const PairTurn &turn, const Vec3 &centre) {
    place_each(points, [&](Vec3 &p) { turn.apply(p, centre); });
}

void turn_welded(const WeldedSetsView &sets, const PairTurn &turn, const Vec3 &centre) {
    each_set(sets, [&](Vec3 &p) { turn.apply(p, centre); });
}

void rotate_points(const std::vector<std::uint32_t> &points, const Vec3 &centre, int axis, double angle) {
    turn_points(points, PairTurn::of(axis, angle), centre);
}

void rotate_welded(const WeldedSetsView &sets, const Vec3 &centre, int axis, double angle) {
    turn_welded(sets, PairTurn::of(axis, angle), centre);
}

void scale_points(const std::vector<std::uint32_t> &points, const Vec3 &centre, const Vec3 &f) {
    place_each(points, [&](Vec3 &p) { scale_about(p, centre, f); });
}

void scale_welded(const WeldedSetsView &sets, const Vec3 &centre, const Vec3 &f) {
    each_set(sets, [&](Vec3 &p) { scale_about(p, centre, f); });
}

void scale_group(std::uint32_t group, const Vec3 &f) {
    engine::group_scale(group, 0, f[0], f[1], f[2]);
    if (mirrors(f)) FlipGroupPolygons(group);
}

void rotate_group_about(std::uint32_t group, const Vec3 &centre, double angle, int axis) {
    Vec3 kept{0, 0, 0};
    engine::group_rotate_reference_point(group, kept.data());
    engine::group_set_rotate_reference_point(group, centre.data());
    engine::group_rotate(group, angle, 0, axis);
    engine::group_set_rotate_reference_point(group, kept.data());
}

void move_members(TransformWorld &w, const MembersView &m, const Vec3 &d) {
    for (std::uint32_t g : m.Grps) engine::group_move(g, d.data(), 0);
    for (std::uint32_t c : m.Cams) w.CameraGrps.Move(c, d);
    for (std::uint32_t l : m.Lights) w.LightGrps.Move(l, d);
}

void rotate_members(TransformWorld &w, const MembersView &m, const Vec3 &centre, double angle, int axis) {
    for (std::uint32_t g : m.Grps) rotate_group_about(g, centre, angle, axis);
    for (std::uint32_t c : m.Cams) w.CameraGrps.Rotate(c, angle, axis, true, centre[0], centre[1], centre[2]);
    for (std::uint32_t l : m.Lights) w.LightGrps.Rotate(l, angle, axis, true, centre[0], centre[1], centre[2]);
}

void scale_members(TransformWorld &w, const MembersView &m, const Vec3 &centre, const Vec3 &f) {
    for (std::uint32_t g : m.Grps) {
        Vec3 q{0, 0, 0};
        engine::group_location(g, q.data());
        scale_about(q, centre, f);
        engine::group_set_location(g, q.data());
        scale_group(g, f);
    }
    for (std::uint32_t c : m.Cams) {
        Vec3 q{0, 0, 0};
        engine::camera_location(c, q.data());
        scale_about(q, centre, f);
        w.CameraGrps.SetLocation(c, q);
    }
    for (std::uint32_t l : m.Lights) {
        Vec3 q{0, 0, 0};
        engine::light_location(l, q.data());
        scale_about(q, centre, f);
        w.LightGrps.SetLocation(l, q);
    }
}

std::vector<int> all_track_points(std::uint32_t track) {
    std::vector<int> all(static_cast<std::size_t>(std::max(0, engine::track_num_points(track))));
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    return all;
}

void move_track_points(std::uint32_t track, const std::vector<int> &points, const Vec3 &d) {
    for (int i : points) {
        Vec3 p{0, 0, 0};
        engine::track_point(track, i, p.data());
        maths::add_vector(p, d);
        engine::track_set_point(track, i, p.data());
    }
}

void scale_track_points(std::uint32_t track, const std::vector<int> &points, const Vec3 &centre, const Vec3 &f) {
    ScaleTrackPts(track, f, points, centre);
}

void rotate_track_points(std::uint32_t track, const std::vector<int> &points, const Vec3 &centre, int axis,
                         double angle) {
    PairTurn turn = PairTurn::of(axis, angle);
    for (int i : points) {
        Vec3 p{0, 0, 0};
        engine::track_point(track, i, p.data());
        turn.apply(p, centre);
        engine::track_set_point(track, i, p.data());
    }
}

void MoveSelection(TransformWorld &w, const Vec3 &d) {
    EditState &s = w.Sel;
    std::uint32_t h = s.CurrSelEntityHandle;
    if (point_editing(s)) {
        // The centre from the positions just written, without reading them back (a refused list
        // moved nothing, and the centre stays).
        if (move_points(s.SelPts, d)) SetSelPtsAvgCenter(s, buffers().xyz);
    } else if (polygon_editing(s)) {
        // The centre from where the sets were just written (a refused list moved nothing).
        if (move_welded(s.SelPolsWeldedSets, d)) centre_after_placing(s);
        else ComputeSelPolsAvgCenter(s);
    } else if (s.CurrSelEntityType == kEntityGroup) {
        engine::group_move(h, d.data(), 0);
    } else if (s.CurrSelEntityType == kEntityMultiple) {
        move_members(w, s.CurrentSelection, d);
    } else if (s.CurrSelEntityType == kEntityCamera) {
        w.CameraGrps.Move(h, d);
        TransformWorld::run(w.FillCamPanelWhileTabShows);
        TransformWorld::run(w.SyncViewportsOfSelCamera);
    } else if (s.CurrSelEntityType == kEntityLight) {
        w.LightGrps.Move(h, d);
    } else if (whole_track_editing(s, true)) {
        MoveTrackBy(h, d);
        UpdateTrackCenter(s);
    } else if (track_point_editing(s, true)) {
        move_track_points(h, s.SelTrackPts, d);
        ComputeSelTrackPtsAvgCenter(s);
    }
}

void RotateSelection(TransformWorld &w, int axis, double angle) {
    EditState &s = w.Sel;
    std::uint32_t h = s.CurrSelEntityHandle;
    if (point_editing(s)) {
        rotate_points(s.SelPts, s.SelPtsAvgCenter, axis, angle);
    } else if (polygon_editing(s)) {
        rotate_welded(s.SelPolsWeldedSets, s.SelPolsAvgCenter, axis, angle);
    } else if (s.CurrSelEntityType == kEntityGroup) {
        engine::group_rotate(h, angle, 0, axis);
    } else if (s.CurrSelEntityType == kEntityMultiple) {
        rotate_members(w, s.CurrentSelection, s.SelObjsAvgCenter, angle, axis);
    } else if (s.CurrSelEntityType == kEntityCamera) {
        w.CameraGrps.Rotate(h, angle, axis, false, 0, 0, 0);
        TransformWorld::run(w.FillCamPanelWhileTabShows);
        TransformWorld::run(w.SyncViewportsOfSelCamera);
    } else if (s.CurrSelEntityType == kEntityLight) {
        w.LightGrps.Rotate(h, angle, axis, false, 0, 0, 0);
        w.LightMovedWhileTabShows(h);
    } else if (whole_track_editing(s, true)) {
        rotate_track_points(h, all_track_points(h), s.TrackCenter, axis, angle);
    } else if (track_point_editing(s, true)) {
        rotate_track_points(h, s.SelTrackPts, s.SelTrackPtsAvgCenter, axis, angle);
    }
}

void ScaleCurrentSelection(TransformWorld &w, const Vec3 &factor) {
    EditState &s = w.Sel;
    std::uint32_t h = s.CurrSelEntityHandle;
    Vec3 f = usable_factors(factor);
    if (point_editing(s)) {
        scale_points(s.SelPts, s.SelPtsAvgCenter, f);
    } else if (polygon_editing(s)) {
        scale_welded(s.SelPolsWeldedSets, s.SelPolsAvgCenter, f);
    } else if (s.CurrSelEntityType == kEntityGroup) {
        scale_group(h, f);
    } else if (s.CurrSelEntityType == kEntityMultiple) {
        scale_members(w, s.CurrentSelection, s.SelObjsAvgCenter, f);
    } else if (whole_track_editing(s, true)) {
        scale_track_points(h, all_track_points(h), s.TrackCenter, f);
    } else if (track_point_editing(s, true)) {
        scale_track_points(h, s.SelTrackPts, s.SelTrackPtsAvgCenter, f);
    }
}

}  // namespace braxel::xform
