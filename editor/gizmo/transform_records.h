#pragma once
// The undo records of transforms: whole entities (move 2, rotate 3, scale 4), the selected points
// (6, 7, 8) and polygons (10, 11, 12) of a group, the weld of points (44) and the selected points
// of a track (39, 40, 41). Move, rotate and scale records store how the world changed, not where
// things were, and work from the present locations; the weld stores locations.
//
// Every record keeps what it needs to be undone whatever happened to the selection since: its own
// members, its own centre and the factors as applied (sign included). A scale factor of 0 is
// recorded as 0.000001, as it is applied, so no record divides by 0; any other factor is kept as
// given, however small: it is the product of the factors a drag or a dialog applied. Its stored handles are checked silently before
// use (selection/stored_handles.h): a group found again by its name, other dead handles dropped.
#include <cstdint>
#include <vector>

#include "gizmo/edit_state.h"
#include "gizmo/transform_world.h"
#include "selection/stored_handles.h"
#include "undo/undo_record.h"

namespace braxel {

struct RotationStep {
    double Angle = 0;  // degrees
    std::int32_t Axis = 0;
};

// Rotation steps replayed forward, or backward with negated angles.
class RotationList {
public:
    void AddRotation(double angle, std::int32_t axis) { Rotations.push_back({angle, axis}); }
    std::int32_t NumOfRotations() const { return static_cast<std::int32_t>(Rotations.size()); }
    template <class F>
    void replay(bool undo, F &&turn) const {
        if (undo) {
            for (auto it = Rotations.rbegin(); it != Rotations.rend(); ++it) turn(-it->Angle, it->Axis);
        } else {
            for (const RotationStep &s : Rotations) turn(s.Angle, s.Axis);
        }
    }
    std::vector<RotationStep> Rotations;
};

// The world every record of these classes works on, given when the record is made.
class TransformRecord : public UndoAction {
public:
    explicit TransformRecord(TransformWorld &world) : world_(world) {}

protected:
    TransformWorld &w() const { return world_; }

private:
    TransformWorld &world_;
};

// Code 2.
class ActionMove : public TransformRecord {
public:
    static constexpr ActionCode kCode = kActionMove;
    using TransformRecord::TransformRecord;
    void Undo() override { apply(FrmLoc, ToLoc); }
    void Redo() override { apply(ToLoc, FrmLoc); }
    void SetFrmLoc(const maths::Vec3 &loc) { FrmLoc = loc; }
    void SetToLoc(const maths::Vec3 &loc) { ToLoc = loc; }
    void SetMovedEntity(int type, std::uint32_t handle);

    maths::Vec3 FrmLoc{}, ToLoc{};
    int MovedEntityType = 0;
    StoredGroup MovedEntity;  // the handle, and the name when it is a group
    StoredSelection MovedSelection;

private:
    void apply(const maths::Vec3 &to, const maths::Vec3 &from);
};

// Code 3. A track turns about the centre it had when the record was made, a multiple selection
// about its centre of that time.
class ActionRotate : public TransformRecord {
public:
    static constexpr ActionCode kCode = kActionRotate;
    using TransformRecord::TransformRecord;
    void Undo() override { apply(true); }
    void Redo() override { apply(false); }
    void SetRotatedEntity(int type, std::uint32_t handle);
    void AddRotation(double angle, std::int32_t axis) { Steps.AddRotation(angle, axis); }

    int RotatedEntityType = 0;
    StoredGroup RotatedEntity;
    StoredSelection RotatedSelection;
    RotationList Steps;
    maths::Vec3 RotCenter{};

private:
    void apply(bool undo);
};

// Code 4. The factors are the ones applied (SetScaleChng); a record given only the two sizes
// takes their ratio, 1 where the first size is 0. A track and a multiple selection scale about
// the centre they had when the record was made.
class ActionScale : public TransformRecord {
public:
    static constexpr ActionCode kCode = kActionScaleObj;
    using TransformRecord::TransformRecord;
    void Undo() override;
    void Redo() override { apply(ScaleFactor); }
    void SetIniDim(const maths::Vec3 &dim) { IniDim = dim; }
    void SetFnlDim(const maths::Vec3 &dim) { FnlDim = dim; }
    void SetScaleChng(const maths::Vec3 &applied);
    void SetScaledEntity(int type, std::uint32_t handle);

    maths::Vec3 IniDim{}, FnlDim{}, ScaleFactor{1, 1, 1};
    bool FactorsApplied = false;
    maths::Vec3 AppliedFactors{1, 1, 1};
    int ScaledEntityType = 0;
    StoredGroup ScaledEntity;
    StoredSelection ScaledSelection;
    maths::Vec3 ScaleCenter{};

private:
    void apply(const maths::Vec3 &f);
};

// Code 6.
class ActionMoveGrpPoints : public TransformRecord {
public:
    static constexpr ActionCode kCode = kActionMoveGrpPoints;
    using TransformRecord::TransformRecord;
    void Undo() override;
    void Redo() override;
    void SetFrmLoc(const maths::Vec3 &loc) { FrmLoc = loc; }
    void SetToLoc(const maths::Vec3 &loc) { ToLoc = loc; }
    void SetMovedPtsToCurrSelPts();

    maths::Vec3 FrmLoc{}, ToLoc{}, MoveDelta{};
    std::vector<std::uint32_t> MovedPts;
    StoredGroup ParentGrp;

private:
    void refresh();
};

// Code 7.
class ActionRotateGrpPoints : public TransformRecord {
public:
    static constexpr ActionCode kCode = kActionRotateGrpPoints;
    using TransformRecord::TransformRecord;
    void Undo() override { apply(true); }
    void Redo() override { apply(false); }
    void SetRotatedPtsToCurrSelPts();
    void SetRotatedPtsParentGrp(std::uint32_t group) { ParentGrp = store_group(group); }
    void AddRotation(double angle, std::int32_t axis) { Steps.AddRotation(angle, axis); }

    std::vector<std::uint32_t> RotatedPts;
    RotationList Steps;
    maths::Vec3 RotCenter{};
    StoredGroup ParentGrp;

private:
    void apply(bool undo);
};

// Code 8.
class ActionScaleGrpPoints : public TransformRecord {
public:
    static constexpr ActionCode kCode = kActionScaleGrpPoints;
    using TransformRecord::TransformRecord;
    void Undo() override { apply(true); }
    void Redo() override { apply(false); }
    void SetScaleChng(const maths::Vec3 &f);
    void SetScaledPtsToCurrSelPts();

    maths::Vec3 ScaleChng{1, 1, 1};
    std::vector<std::uint32_t> ScaledPts;
    StoredGroup ParentGrp;
    maths::Vec3 ScaleCenter{};

private:
    void apply(bool undo);
};

// Code 10. Each welded set moves as one, from its first point. Like the other records of parts
// it keeps the group of its polygons and refreshes that one, not whatever is selected by then.
class ActionMoveGrpPols : public TransformRecord {
public:
    static constexpr ActionCode kCode = kActionMoveGrpPols;
    using TransformRecord::TransformRecord;
    void Undo() override { apply(true); }
    void Redo() override { apply(false); }
    void SetFrmLoc(const maths::Vec3 &loc) { FrmLoc = loc; }
    void SetToLoc(const maths::Vec3 &loc);
    void SetMovedWeldedPtsToCurrWeldedPts();

    maths::Vec3 FrmLoc{}, ToLoc{}, MoveDelta{};
    std::vector<WeldedSet> MovedWeldedPts;
    StoredGroup ParentGrp;

private:
    void apply(bool undo);
};

// Code 11.
class ActionRotateGrpPols : public TransformRecord {
public:
    static constexpr ActionCode kCode = kActionRotateGrpPols;
    using TransformRecord::TransformRecord;
    void Undo() override { apply(true); }
    void Redo() override { apply(false); }
    void SetRotatedWeldedPtsToCurrWeldedPts();
    void SetRotatedPolsParentGrp(std::uint32_t group) { ParentGrp = store_group(group); }
    void AddRotation(double angle, std::int32_t axis) { Steps.AddRotation(angle, axis); }

    std::vector<WeldedSet> RotatedWeldedPts;
    RotationList Steps;
    maths::Vec3 RotCenter{};
    StoredGroup ParentGrp;

private:
    void apply(bool undo);
};

// Code 12.
class ActionScaleGrpPols : public TransformRecord {
public:
    static constexpr ActionCode kCode = kActionScaleGrpPols;
    using TransformRecord::TransformRecord;
    void Undo() override { apply(true); }
    void Redo() override { apply(false); }
    void SetScaleChng(const maths::Vec3 &f);
    void SetScaledWeldedPtsToCurrWeldedPts();

    maths::Vec3 ScaleChng{1, 1, 1};
    std::vector<WeldedSet> ScaledWeldedPts;
    StoredGroup ParentGrp;
    maths::Vec3 ScaleCenter{};

private:
    void apply(bool undo);
};

// Code 44: every recorded point back to its own location before (Undo) or after (Redo) the weld.
class ActionWeldSelPts : public TransformRecord {
public:
    static constexpr ActionCode kCode = kActionWeldSelPts;
    using TransformRecord::TransformRecord;
    void Undo() override { write(OldLocs); }
    void Redo() override { write(NewLocs); }
    void SetSelPtsAndOldLocs(const std::vector<std::uint32_t> &points);
    void SetNewLocs(const std::vector<std::uint32_t> &points);

    std::vector<std::uint32_t> Pts;
    std::vector<maths::Vec3> OldLocs, NewLocs;

private:
    void write(const std::vector<maths::Vec3> &locs);
};

// Code 39.
class ActionMoveTrkPts : public TransformRecord {
public:
    static constexpr ActionCode kCode = kActionMoveTrkPts;
    using TransformRecord::TransformRecord;
    void Undo() override;
    void Redo() override;
    void SetFrmLoc(const maths::Vec3 &loc) { FrmLoc = loc; }
    void SetToLoc(const maths::Vec3 &loc) { ToLoc = loc; }
    void SetMovedTrkPtsToCurrSelTrkPts();

    maths::Vec3 FrmLoc{}, ToLoc{}, MoveDelta{};
    std::vector<int> MovedTrkPts;
    std::uint32_t Track = 0;

private:
    void shift(double sign);
};

// Code 40: its own points about their centre when the record was made.
class ActionRotateTrkPts : public TransformRecord {
public:
    static constexpr ActionCode kCode = kActionRotateTrkPts;
    using TransformRecord::TransformRecord;
    void Undo() override { apply(true); }
    void Redo() override { apply(false); }
    void SetRotatedTrkPtsToCurrSelTrkPts();
    void AddRotation(double angle, std::int32_t axis) { Steps.AddRotation(angle, axis); }

    RotationList Steps;
    std::uint32_t Track = 0;
    std::vector<int> RotatedTrkPts;
    maths::Vec3 RotCenter{};

private:
    void apply(bool undo);
};

// Code 41.
class ActionScaleTrkPts : public TransformRecord {
public:
    static constexpr ActionCode kCode = kActionScaleTrkPts;
    using TransformRecord::TransformRecord;
    void Undo() override { apply(true); }
    void Redo() override { apply(false); }
    void SetScaleChng(const maths::Vec3 &f);
    void SetScaledTrkPtsToCurrSelPts();

    maths::Vec3 ScaleChng{1, 1, 1};
    std::vector<int> ScaledTrkPts;
    std::uint32_t Track = 0;
    maths::Vec3 ScaleCenter{};

private:
    void apply(bool undo);
};

// The factors a record keeps of the product of the factors applied: 0 as it is applied
// (0.000001 with its sign), anything that is not a number as 1, everything else as it is.
maths::Vec3 recorded_factors(const maths::Vec3 &applied);

// Registers the classes above with a document's record factory, bound to its transforms' world.
void register_transform_records(UndoRecordFactory &factory, TransformWorld &world);
void unregister_transform_records(UndoRecordFactory &factory);

}  // namespace braxel
