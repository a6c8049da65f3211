/*
 * Each builder indexes a three-entry table of action codes with the parts value, has the world
 * make that record, and fills it through whichever object_as cast matches. The fill copies the
 * selection as it stands at the call, so it has to run while the transformed parts are still
 * selected. A move is built in two halves, its start before the drag and its end through
 * finish_move_record, while rotations and scales are made complete in one call.
 */
#include "gizmo/record_builders.h"

namespace braxel {

UndoRecord parts_move_record(const TransformWorld &w, SelectedParts parts, const maths::Vec3 &from) {
    static constexpr ActionCode kCodes[3] = {kActionMoveGrpPoints, kActionMoveGrpPols, kActionMoveTrkPts};
    UndoRecord r = w.make_record(kCodes[parts]);
    if (auto *o = r->object_as<ActionMoveGrpPoints>()) {
        o->SetMovedPtsToCurrSelPts();
        o->SetFrmLoc(from);
    } else if (auto *o = r->object_as<ActionMoveGrpPols>()) {
        o->SetMovedWeldedPtsToCurrWeldedPts();
        o->SetFrmLoc(from);
    } else if (auto *o = r->object_as<ActionMoveTrkPts>()) {
        o->SetMovedTrkPtsToCurrSelTrkPts();
        o->SetFrmLoc(from);
    }
    return r;
}

// A null record is accepted and ignored, so a caller may pass on a press that opened none.
void finish_move_record(const UndoRecord &record, const maths::Vec3 &to) {
    if (!record) return;
    if (auto *o = record->object_as<ActionMoveGrpPoints>()) o->SetToLoc(to);
    else if (auto *o = record->object_as<ActionMoveGrpPols>()) o->SetToLoc(to);
    else if (auto *o = record->object_as<ActionMoveTrkPts>()) o->SetToLoc(to);
    else if (auto *o = record->object_as<ActionMove>()) o->SetToLoc(to);
}

UndoRecord parts_rotation_record(const TransformWorld &w, SelectedParts parts, std::uint32_t parent, const std::vector<RotationStep> &steps) {
    static constexpr ActionCode kCodes[3] = {kActionRotateGrpPoints, kActionRotateGrpPols, kActionRotateTrkPts};
    UndoRecord r = w.make_record(kCodes[parts]);
    auto add = [&](auto *o) {
        for (const RotationStep &s : steps) o->AddRotation(s.Angle, s.Axis);
    };
    if (auto *o = r->object_as<ActionRotateGrpPoints>()) {
        // The call below that copies the points also takes the rotation centre from the
        // selection's measured centre, so that centre has to be current by now. The polygon and
        // track point branches do the same with their own centres.
        o->SetRotatedPtsParentGrp(parent);
        o->SetRotatedPtsToCurrSelPts();
        add(o);
    } else if (auto *o = r->object_as<ActionRotateGrpPols>()) {
        o->SetRotatedPolsParentGrp(parent);
        o->SetRotatedWeldedPtsToCurrWeldedPts();
        add(o);
    } else if (auto *o = r->object_as<ActionRotateTrkPts>()) {
        o->SetRotatedTrkPtsToCurrSelTrkPts();
        add(o);
    }
    return r;
}

UndoRecord parts_scale_record(const TransformWorld &w, SelectedParts parts, const maths::Vec3 &factors) {
    static constexpr ActionCode kCodes[3] = {kActionScaleGrpPoints, kActionScaleGrpPols, kActionScaleTrkPts};
    UndoRecord r = w.make_record(kCodes[parts]);
    // Only the factors are kept, not the old locations: undo scales by their inverses about the
    // stored centre, so a factor of 2 is undone with 0.5.
    if (auto *o = r->object_as<ActionScaleGrpPoints>()) {
        o->SetScaledPtsToCurrSelPts();
        o->SetScaleChng(factors);
    } else if (auto *o = r->object_as<ActionScaleGrpPols>()) {
        o->SetScaledWeldedPtsToCurrWeldedPts();
        o->SetScaleChng(factors);
    } else if (auto *o = r->object_as<ActionScaleTrkPts>()) {
        o->SetScaledTrkPtsToCurrSelPts();
        o->SetScaleChng(factors);
    }
    return r;
}

}  // namespace braxel
