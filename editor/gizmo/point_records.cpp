#include <algorithm>
#include <cstddef>

#include "engine/entity_calls.h"
#include "engine/gizmo_calls.h"
#include "engine/selection_calls.h"
#include "gizmo/transform_ops.h"
#include "gizmo/transform_records.h"
#include "viewports/entity_helpers.h"

namespace braxel {

using maths::Vec3;

namespace {

Vec3 inverse(const Vec3 &f) { return {1 / f[0], 1 / f[1], 1 / f[2]}; }

// After a record changed the points of a group (the transforms brought their polygons up to
// date): the selected group's box. A group that is gone (and not made again under its name) has
// nothing to refresh.
void refresh_group(TransformWorld &w, const StoredGroup &stored) {
    std::uint32_t group = live_group(stored);
    if (!group) return;
    TransformWorld::run(w.InitializeSelGrpBndBox, group);
}

// Marks of the handles of a list, 1 for a live point, from one engine call (an Undo of a large
// record would otherwise ask once per point); false when the engine could not take the list.
bool mark_live(const std::vector<std::uint32_t> &points, std::vector<int> &alive) {
    return engine::points_alive(points, alive) >= 0;
}

// The list without its dead points, silently.
std::vector<std::uint32_t> live_points(const std::vector<std::uint32_t> &points) {
    std::vector<int> alive;
    if (!mark_live(points, alive)) return live_handles(points, engine::is_point);
    std::vector<std::uint32_t> out;
    out.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        if (alive[i]) out.push_back(points[i]);
    return out;
}

// Each set without its dead points; a set left empty is dropped. All the sets are checked in one
// engine call.
std::vector<WeldedSet> live_sets(const std::vector<WeldedSet> &sets) {
    std::vector<std::uint32_t> all;
    for (const WeldedSet &set : sets) all.insert(all.end(), set.begin(), set.end());
    std::vector<int> alive;
    bool marked = mark_live(all, alive);
    std::vector<WeldedSet> out;
    out.reserve(sets.size());
    std::size_t at = 0;
    for (const WeldedSet &set : sets) {
        WeldedSet kept;
        kept.reserve(set.size());
        for (std::size_t n = 0; n < set.size(); ++n, ++at)
            if (marked ? alive[at] != 0 : set[n] && engine::is_point(set[n])) kept.push_back(set[n]);
        if (!kept.empty()) out.push_back(std::move(kept));
    }
    return out;
}

// The track while it lives, else 0.
std::uint32_t live_track(std::uint32_t track) { return track && engine::is_track(track) ? track : 0; }

}  // namespace

void ActionMoveGrpPoints::SetMovedPtsToCurrSelPts() {
    MovedPts = w().Sel.SelPts;
    ParentGrp = store_group(w().Sel.CurrSelEntityHandle);
}

void ActionMoveGrpPoints::Undo() {
    maths::sub_vector(FrmLoc, ToLoc, MoveDelta);
    Vec3 back = MoveDelta;
    maths::mul_vector(back, -1);
    xform::move_points(live_points(MovedPts), back);
    refresh();
}

void ActionMoveGrpPoints::Redo() {
    xform::move_points(live_points(MovedPts), MoveDelta);
    refresh();
}

void ActionMoveGrpPoints::refresh() {
    ComputeSelPtsAvgCenter(w().Sel);
    refresh_group(w(), ParentGrp);
    w().Sel.RebuildWeldedSetsOf(live_group(ParentGrp));
}

void ActionRotateGrpPoints::SetRotatedPtsToCurrSelPts() {
    RotatedPts = w().Sel.SelPts;
    ParentGrp = store_group(w().Sel.CurrSelEntityHandle);
    RotCenter = w().Sel.SelPtsAvgCenter;
}

namespace {

// All the steps of a record as one turn: the same turns in the same order as step by step over
// every point, with one engine read and write per point.
xform::PairTurn whole_turn(const RotationList &steps, bool undo) {
    xform::PairTurn turn;
    steps.replay(undo, [&](double a, int axis) { turn = turn.then(xform::PairTurn::of(axis, a)); });
    return turn;
}

}  // namespace

void ActionRotateGrpPoints::apply(bool undo) {
    xform::turn_points(live_points(RotatedPts), whole_turn(Steps, undo), RotCenter);
    refresh_group(w(), ParentGrp);
    w().Sel.RebuildWeldedSetsOf(live_group(ParentGrp));
}

void ActionScaleGrpPoints::SetScaleChng(const Vec3 &f) { ScaleChng = recorded_factors(f); }

void ActionScaleGrpPoints::SetScaledPtsToCurrSelPts() {
    ScaledPts = w().Sel.SelPts;
    ParentGrp = store_group(w().Sel.CurrSelEntityHandle);
    ScaleCenter = w().Sel.SelPtsAvgCenter;
}

void ActionScaleGrpPoints::apply(bool undo) {
    xform::scale_points(live_points(ScaledPts), ScaleCenter, undo ? inverse(ScaleChng) : ScaleChng);
    refresh_group(w(), ParentGrp);
    w().Sel.RebuildWeldedSetsOf(live_group(ParentGrp));
}

void ActionMoveGrpPols::SetToLoc(const Vec3 &loc) {
    ToLoc = loc;
    maths::sub_vector(FrmLoc, ToLoc, MoveDelta);
}

void ActionMoveGrpPols::SetMovedWeldedPtsToCurrWeldedPts() {
    MovedWeldedPts = w().Sel.SelPolsWeldedSets.copy();
    ParentGrp = store_group(w().Sel.CurrSelEntityHandle);
}

void ActionMoveGrpPols::apply(bool undo) {
    Vec3 d = MoveDelta;
    if (undo) maths::mul_vector(d, -1);
    xform::move_welded(live_sets(MovedWeldedPts), d);
    ComputeSelPolsAvgCenter(w().Sel);
    refresh_group(w(), ParentGrp);
}

void ActionRotateGrpPols::SetRotatedWeldedPtsToCurrWeldedPts() {
    RotatedWeldedPts = w().Sel.SelPolsWeldedSets.copy();
    ParentGrp = store_group(w().Sel.CurrSelEntityHandle);
    RotCenter = w().Sel.SelPolsAvgCenter;
}

void ActionRotateGrpPols::apply(bool undo) {
    xform::turn_welded(live_sets(RotatedWeldedPts), whole_turn(Steps, undo), RotCenter);
    refresh_group(w(), ParentGrp);
}

void ActionScaleGrpPols::SetScaleChng(const Vec3 &f) { ScaleChng = recorded_factors(f); }

void ActionScaleGrpPols::SetScaledWeldedPtsToCurrWeldedPts() {
    ScaledWeldedPts = w().Sel.SelPolsWeldedSets.copy();
    ParentGrp = store_group(w().Sel.CurrSelEntityHandle);
    ScaleCenter = w().Sel.SelPolsAvgCenter;
}

void ActionScaleGrpPols::apply(bool undo) {
    xform::scale_welded(live_sets(ScaledWeldedPts), ScaleCenter, undo ? inverse(ScaleChng) : ScaleChng);
    refresh_group(w(), ParentGrp);
}

namespace {

static_assert(sizeof(Vec3) == 3 * sizeof(double), "a list of locations reads as a list of doubles");

// The locations of the first locs.size() points of the list (as many as there are), in one engine
// call when every one of them lives. A list with a dead point is read point by point: the list read
// would report the dead point otherwise (once, by its entry) than reading it alone does, and the
// dead point's location stays as it was.
void read_locations(const std::vector<std::uint32_t> &points, std::vector<Vec3> &locs) {
    const std::size_t count = std::min(points.size(), locs.size());
    if (count == 0) return;
    std::vector<std::uint32_t> head;
    const std::vector<std::uint32_t> *read = &points;
    if (count < points.size()) {
        head.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(count));
        read = &head;
    }
    std::vector<int> alive;
    if (engine::points_alive(*read, alive) == static_cast<int>(count) && engine::points_xyz(*read, locs[0].data()) >= 0)
        return;
    for (std::size_t i = 0; i < count; ++i) engine::point_xyz(points[i], locs[i].data());
}

}  // namespace

void ActionWeldSelPts::SetSelPtsAndOldLocs(const std::vector<std::uint32_t> &points) {
    Pts = points;
    OldLocs.assign(points.size(), Vec3{});
    read_locations(points, OldLocs);
}

void ActionWeldSelPts::SetNewLocs(const std::vector<std::uint32_t> &points) {
    NewLocs.assign(Pts.size(), Vec3{});
    read_locations(points, NewLocs);
}

void ActionWeldSelPts::write(const std::vector<Vec3> &locs) {
    for (std::size_t i = 0; i < Pts.size() && i < locs.size(); ++i)
        if (Pts[i] && engine::is_point(Pts[i])) engine::point_set_xyz(Pts[i], locs[i].data());
    std::uint32_t group = w().Sel.CurrSelEntityHandle;
    if (!engine::is_group(group)) return;
    ValidateGroupPolygons(group);
    w().Sel.RebuildWeldedSetsOf(group);
}

void ActionMoveTrkPts::SetMovedTrkPtsToCurrSelTrkPts() {
    MovedTrkPts = w().Sel.SelTrackPts;
    Track = w().Sel.CurrSelEntityHandle;
}

void ActionMoveTrkPts::Undo() {
    maths::sub_vector(FrmLoc, ToLoc, MoveDelta);
    shift(-1);
}

void ActionMoveTrkPts::Redo() { shift(1); }

void ActionMoveTrkPts::shift(double sign) {
    if (!live_track(Track)) return;
    for (int i : MovedTrkPts) {
        Vec3 p{0, 0, 0};
        if (engine::track_point(Track, i, p.data()) == -1) continue;
        for (int k = 0; k < 3; ++k) p[k] += sign * MoveDelta[k];
        engine::track_set_point(Track, i, p.data());
    }
    ComputeSelTrackPtsAvgCenter(w().Sel);
}

void ActionRotateTrkPts::SetRotatedTrkPtsToCurrSelTrkPts() {
    Track = w().Sel.CurrSelEntityHandle;
    RotatedTrkPts = w().Sel.SelTrackPts;
    RotCenter = w().Sel.SelTrackPtsAvgCenter;
}

void ActionRotateTrkPts::apply(bool undo) {
    if (!live_track(Track)) return;
    xform::PairTurn turn = whole_turn(Steps, undo);
    for (int i : RotatedTrkPts) {
        Vec3 p{0, 0, 0};
        if (engine::track_point(Track, i, p.data()) == -1) continue;
        turn.apply(p, RotCenter);
        engine::track_set_point(Track, i, p.data());
    }
}

void ActionScaleTrkPts::SetScaleChng(const Vec3 &f) { ScaleChng = recorded_factors(f); }

void ActionScaleTrkPts::SetScaledTrkPtsToCurrSelPts() {
    ScaledTrkPts = w().Sel.SelTrackPts;
    Track = w().Sel.CurrSelEntityHandle;
    ScaleCenter = w().Sel.SelTrackPtsAvgCenter;
}

void ActionScaleTrkPts::apply(bool undo) {
    if (!live_track(Track)) return;
    xform::scale_track_points(Track, ScaledTrkPts, ScaleCenter, undo ? inverse(ScaleChng) : ScaleChng);
}

}  // namespace braxel
