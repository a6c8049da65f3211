#pragma once
// The undo records of the polygon constructions: the added polygons (owned by the others), the
// extrusion (17), the bevel (18) and the cut (28). Added polygons follow the fake-delete rule: Undo
// takes them out, Redo puts them back, and they are destroyed only when their record goes while
// undone. Polygons a cut replaces are taken out and put back the same way but never destroyed.
// Stored handles are checked silently before use: a dead polygon or point is passed over.
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/maths.h"
#include "geometry/painters.h"
#include "mesh/surface_records.h"

namespace braxel {

class UndoRecordFactory;
class WeldedPointsList;
struct WalkedPolygons;

// Registers the makers of codes 17, 18 and 28 bound to the commands.
void register_polygon_records(UndoRecordFactory &factory, MeshCommands &commands);

// Polygons a construction added to a group.
class ActionAddPols : public MeshRecord {
public:
    using MeshRecord::MeshRecord;
    ~ActionAddPols() override;
    void Undo() override;
    void Redo() override;
    void SetAddedPolsArray(const std::vector<std::uint32_t> &polygons, std::uint32_t group);
    const std::vector<std::uint32_t> &RetrieveAddedPols() const { return AddedPols; }

    std::vector<std::uint32_t> AddedPols;
    StoredGroup ParentGrp;
    bool Undone = false;
};

// The polygons of a group that a record moved, taken out or put back: after it, the group's
// polygons are brought up to date and, while the group is the one being edited, the welded sets,
// the sets the selection touches, its centre and the group's box follow.
class PolygonConstruction : public MeshRecord {
public:
    explicit PolygonConstruction(MeshCommands &commands);
    ~PolygonConstruction() override;
    // The group's box as it stood before the construction and after it. Undo and Redo find the
    // world as the construction left it or found it, so they show these again instead of
    // measuring the whole group; a box of another group (or none) is measured afresh.
    void SetGroupBoxes(const BoundingBox &before, const BoundingBox &after) {
        BoxBefore = before;
        BoxAfter = after;
    }

    BoundingBox BoxBefore, BoxAfter;

protected:
    std::unique_ptr<ActionAddPols> added_;
    // The group when it is the one being edited, else 0.
    std::uint32_t edited_group(std::uint32_t group) const;
    // After Undo (`undone`) or Redo. `touched`, when given, holds the sets the points of the
    // polygons `moved` are in (WeldedPointsList::SetsOf), taken as the sets the selection touches
    // when those polygons are the selection.
    void refresh(std::uint32_t group, bool undone, const std::vector<std::uint32_t> *moved = nullptr,
                 std::vector<std::int32_t> *touched = nullptr);
};

// Code 17. The moved polygons travel by what the press and the changes applied (kept as the
// travel: the difference of the two centres misses the press's shift when no change followed).
class ActionExtrude : public PolygonConstruction {
public:
    static constexpr ActionCode kCode = kActionExtrude;
    using PolygonConstruction::PolygonConstruction;
    void Undo() override;
    void Redo() override;
    void SetMovedPolsArray(const std::vector<std::uint32_t> &polygons) { MovedPols = polygons; }
    void SetAddedPolsArray(const std::vector<std::uint32_t> &polygons, std::uint32_t group);
    void SetInitialLoc(const maths::Vec3 &loc) { InitialLoc = loc; }
    void SetFinalLoc(const maths::Vec3 &loc) { FinalLoc = loc; }
    void SetTravel(const maths::Vec3 &travel) { Travel = travel; }
    const ActionAddPols &SidePols() const { return *added_; }

    std::vector<std::uint32_t> MovedPols;
    maths::Vec3 InitialLoc{0, 0, 0}, FinalLoc{0, 0, 0}, Travel{0, 0, 0};
    StoredGroup ParentGrp;

private:
    // The points of the moved polygons (walked once for the move and the sets) by the travel, the
    // sets told of the moves of those in `in_sets` (the others stand in no set). True when they
    // were written in one list: `xyz` then holds where each walked point stands.
    bool move(double sign, const std::vector<std::uint32_t> &moved, const WalkedPolygons &walked,
              const std::vector<std::uint32_t> &in_sets, std::vector<double> &xyz);
};

// Code 18. Keeps what it scaled: the welded sets, the centre, the factor applied (the product of
// the applied steps, never 0) and the side polygons whose normals followed, so Undo scales the
// same points back whatever is selected by then.
class ActionBevel : public MeshRecord {
public:
    static constexpr ActionCode kCode = kActionBevel;
    using MeshRecord::MeshRecord;
    void Undo() override { scale(1.0 / BevelAmount); }
    void Redo() override { scale(BevelAmount); }
    void SetBevelAmount(double amount) { BevelAmount = amount; }
    void SetScaled(std::vector<std::vector<std::uint32_t>> sets, const maths::Vec3 &centre, std::uint32_t group,
                   const std::vector<std::uint32_t> &sides);
    // The polygons whose points the sets hold (none known: the whole group is brought up to date).
    void SetMovedPolygons(std::vector<std::uint32_t> polygons) { MovedPolygons = std::move(polygons); }

    double BevelAmount = 1.0;
    std::vector<std::vector<std::uint32_t>> ScaledSets;
    maths::Vec3 Centre{0, 0, 0};
    StoredGroup ParentGrp;
    std::vector<std::uint32_t> SidePols, MovedPolygons;

private:
    void scale(double factor);
};

// Code 28. The cut polygons are taken out and the pieces put in their place; the pieces become
// the selection after Redo, the cut polygons after Undo.
class ActionCutPol : public PolygonConstruction {
public:
    static constexpr ActionCode kCode = kActionCutPols;
    using PolygonConstruction::PolygonConstruction;
    void Undo() override;
    void Redo() override;
    void SetDeletedPolsArray(const std::vector<std::uint32_t> &polygons) { CutPols = polygons; }
    void SetAddedPolsArray(const std::vector<std::uint32_t> &pieces, std::uint32_t group);
    const ActionAddPols &Pieces() const { return *added_; }

    std::vector<std::uint32_t> CutPols;
    StoredGroup ParentGrp;

private:
    void select(const std::vector<std::uint32_t> &polygons, std::uint32_t group, bool undone);
};

}  // namespace braxel
