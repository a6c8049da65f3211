/*
 * Replays moves, rotations and scales of whole entities for undo and redo, and registers the
 * transform record classes with the undo factory. A Set...Entity call stores the type, the handle
 * and, for a multiple selection, its members; rotations and scales also keep the centre for tracks
 * and multiple selections. It has to run while the selection is still the one being transformed.
 * Later, apply resolves the stored handle to a live entity, does nothing if there is none, and
 * branches on the type. After changing groups or members it refreshes their bounding boxes through
 * hooks of the TransformWorld.
 */
#include <cmath>
#include <memory>

#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "gizmo/transform_ops.h"
#include "gizmo/transform_records.h"
#include "viewports/entity_helpers.h"

namespace braxel {

using maths::Vec3;

namespace {

// The members of a stored multiple selection that live now.
MemberList live_members(const StoredSelection &stored) {
    StoredSelection::Members m = stored.live();
    // MemberList is filled by position and its four vectors have the same type, so a swapped pair
    // would compile and send handles to the wrong kind of entity.
    return {std::move(m.cameras), std::move(m.groups), std::move(m.lights), std::move(m.tracks)};
}

void capture(StoredSelection &to, const MembersView &from) { to.capture(from.Cams, from.Grps, from.Lights, from.Tracks); }

}  // namespace

// Replaces just factors that are zero or not finite, because ActionScale::Undo divides 1 by each
// of them. A tiny product that is not zero stays exact.
Vec3 recorded_factors(const Vec3 &applied) {
    Vec3 f = applied;
    // A product of applied factors may lie below the smallest factor a step applies (a 0 and a
    // half on one axis): made that smallest factor, it would undo another scale than was done.
    for (double &v : f)
        if (v == 0 || !std::isfinite(v)) v = xform::usable_factor(v);
    return f;
}

void ActionMove::SetMovedEntity(int type, std::uint32_t handle) {
    MovedEntityType = type;
    MovedEntity = store_group(handle);
    // The members are copied now, since the selection may hold others by the time the record is
    // replayed.
    if (type == kEntityMultiple) capture(MovedSelection, w().Sel.CurrentSelection);
}

// Undo and redo can share this by swapping the two positions. A single entity is put at `to` and
// ignores `from`; a multiple selection needs both.
void ActionMove::apply(const Vec3 &to, const Vec3 &from) {
    TransformWorld &world = w();
    std::optional<std::uint32_t> live = live_entity(MovedEntityType, MovedEntity);
    if (!live) return;
    std::uint32_t h = *live;
    switch (MovedEntityType) {
    case kEntityGroup:
        engine::group_set_location(h, to.data());
        TransformWorld::run(world.InitializeSelGrpBndBox, h);
        break;
    case kEntityCamera:
        world.CameraGrps.SetLocation(h, to);
        TransformWorld::run(world.FillCamPanelWhileTabShows);
        TransformWorld::run(world.SyncViewportsOfSelCamera);
        break;
    case kEntityTrack:
        SetTrackLocation(h, to);
        UpdateTrackCenter(world.Sel);
        break;
    case kEntityLight:
        world.LightGrps.SetLocation(h, to);
        world.LightMovedWhileTabShows(h);
        break;
    case kEntityMultiple: {
        Vec3 d{};
        // Members each have their own place, so they are shifted by the difference between the two
        // centres instead of being set to one location.
        maths::sub_vector(from, to, d);
        xform::move_members(world, live_members(MovedSelection), d);
        TransformWorld::run(world.InitializeBndBoxes);
        // The centre comes from the record and is not measured again from the members.
        world.Sel.SelObjsAvgCenter = to;
        break;
    }
    default: break;
    }
}

void ActionRotate::SetRotatedEntity(int type, std::uint32_t handle) {
    RotatedEntityType = type;
    RotatedEntity = store_group(handle);
    if (type == kEntityMultiple) {
        capture(RotatedSelection, w().Sel.CurrentSelection);
        // Kept in the record because the selection's centre can change later, and a replay about
        // another point would not bring the members back to where they were.
        RotCenter = w().Sel.SelObjsAvgCenter;
    } else if (type == kEntityTrack) {
        RotCenter = w().Sel.TrackCenter;
    }
}

void ActionRotate::apply(bool undo) {
    TransformWorld &world = w();
    std::optional<std::uint32_t> live = live_entity(RotatedEntityType, RotatedEntity);
    if (!live) return;
    std::uint32_t h = *live;
    MemberList members;
    // Resolved once, before the steps, so that every step of the replay turns the same members.
    if (RotatedEntityType == kEntityMultiple) members = live_members(RotatedSelection);
    Steps.replay(undo, [&](double a, int axis) {
        switch (RotatedEntityType) {
        case kEntityGroup:
            engine::group_rotate(h, a, 0, axis);
            // Its own group, as the move and the scale do: whatever is selected by now may be
            // another kind of entity.
            TransformWorld::run(world.InitializeSelGrpBndBox, h);
            break;
        case kEntityCamera:
            world.CameraGrps.Rotate(h, a, axis, false, 0, 0, 0);
            TransformWorld::run(world.SyncViewportsOfSelCamera);
            break;
        // All points of the track turn about the recorded centre, whichever of them are selected
        // now.
        case kEntityTrack: xform::rotate_track_points(h, xform::all_track_points(h), RotCenter, axis, a); break;
        case kEntityLight: world.LightGrps.Rotate(h, a, axis, false, 0, 0, 0); break;
        case kEntityMultiple:
            xform::rotate_members(world, members, RotCenter, a, axis);
            TransformWorld::run(world.InitializeBndBoxes);
            break;
        default: break;
        }
    });
}

void ActionScale::SetScaledEntity(int type, std::uint32_t handle) {
    ScaledEntityType = type;
    ScaledEntity = store_group(handle);
    if (type == kEntityMultiple) {
        capture(ScaledSelection, w().Sel.CurrentSelection);
        ScaleCenter = w().Sel.SelObjsAvgCenter;
    } else if (type == kEntityTrack) {
        ScaleCenter = w().Sel.TrackCenter;
    }
}

// Once this has been called, Undo inverts these factors and no longer derives them from the sizes
// before and after.
void ActionScale::SetScaleChng(const Vec3 &applied) {
    FactorsApplied = true;
    AppliedFactors = recorded_factors(applied);
}

void ActionScale::Undo() {
    if (FactorsApplied) {
        ScaleFactor = AppliedFactors;
    } else {
        // The fallback takes each factor from the sizes: an axis that went from 2 to 6 gives the
        // ratio 3. An axis that started with size 0 has no ratio and gets 1, which leaves it
        // alone.
        for (int i = 0; i < 3; ++i) ScaleFactor[i] = IniDim[i] != 0 ? xform::usable_factor(FnlDim[i] / IniDim[i]) : 1;
    }
    // The inverse is taken axis by axis, so a factor of 4 is undone by 0.25.
    apply({1 / ScaleFactor[0], 1 / ScaleFactor[1], 1 / ScaleFactor[2]});
}

// Cameras and lights have no case here, unlike in the move and the rotation, so a scale record of
// one changes nothing.
void ActionScale::apply(const Vec3 &f) {
    TransformWorld &world = w();
    std::optional<std::uint32_t> live = live_entity(ScaledEntityType, ScaledEntity);
    if (!live) return;
    std::uint32_t h = *live;
    switch (ScaledEntityType) {
    case kEntityGroup:
        xform::scale_group(h, f);
        TransformWorld::run(world.InitializeSelGrpBndBox, h);
        break;
    case kEntityTrack: xform::scale_track_points(h, xform::all_track_points(h), ScaleCenter, f); break;
    case kEntityMultiple:
        xform::scale_members(world, live_members(ScaledSelection), ScaleCenter, f);
        TransformWorld::run(world.InitializeBndBoxes);
        break;
    default: break;
    }
}

namespace {

// The record classes of the transforms, each made with the world it acts on.
template <class... Records>
struct RecordClasses {
    // Each maker captures the world by reference, so the world has to outlive the registration;
    // unregister_transform_records must run before it is destroyed.
    static void add(UndoRecordFactory &factory, TransformWorld &world) {
        (factory.add(Records::kCode, [&world] { return std::make_unique<Records>(world); }), ...);
    }
    // Gives the factory a null maker under each code. Adding and removing expand the same class
    // list, so a record class added to TransformRecords is covered by both.
    static void remove(UndoRecordFactory &factory) { (factory.add(Records::kCode, nullptr), ...); }
};
using TransformRecords =
    RecordClasses<ActionMove, ActionRotate, ActionScale, ActionMoveGrpPoints, ActionRotateGrpPoints, ActionScaleGrpPoints,
                  ActionMoveGrpPols, ActionRotateGrpPols, ActionScaleGrpPols, ActionMoveTrkPts, ActionRotateTrkPts,
                  ActionScaleTrkPts, ActionWeldSelPts>;

}  // namespace

void register_transform_records(UndoRecordFactory &factory, TransformWorld &world) { TransformRecords::add(factory, world); }

void unregister_transform_records(UndoRecordFactory &factory) { TransformRecords::remove(factory); }

}  // namespace braxel
