#pragma once
// Extrude and bevel of the selected polygons of the selected group, driven by the polygon frame's
// two spin boxes spnExtBvl(0) (extrude) and spnExtBvl(1) (bevel). A press prepares, every change of
// the value moves the geometry at once (the value is absolute within a press), the release records
// one undo step.
//
// Extrusion: the selection moves along the mean of its plane normals (not normalised); four-point
// side polygons "Extruded Pol" fill the gap along the border of the selection. The press shifts the
// selection by a millionth of the direction, so that the selection's welded sets part from the
// neighbours' and the side polygons' inner edges stay with the neighbours. Bevel: the welded sets of
// the selection are scaled about the centre of the selected polygons.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/maths.h"
#include "geometry/near_cells.h"
#include "geometry/painters.h"

namespace braxel {

class SelectionCommands;
class StatusServices;
class EditorDocument;

// An edge of a polygon: its start and end points, in the polygon's point order.
struct BorderEdge {
    std::uint32_t Start = 0, End = 0;
};

// The border edges of a list of polygons in the list's order, an edge met again in either
// direction (by the positions of its ends, within 1e-9) taking the first such entry out. The list
// keeps its entries in the order they were appended; an index of the entries' end positions finds
// the first match without walking the list.
class BorderEdgeList {
public:
    // Appends the edge unless a listed edge coincides with it, which is then removed: true when it
    // was removed.
    bool RemoveSharedEdgeOrAppend(const BorderEdge &edge);
    // The remaining edges in order.
    std::vector<BorderEdge> edges() const;
    void clear();

private:
    struct Kept {
        BorderEdge edge;
        maths::Vec3 start, end;
        bool removed = false;
    };
    std::vector<Kept> kept_;
    NearPositionCells starts_;  // numbered from 1
};

// True when the two points' positions differ by less than 1e-9 on every axis.
bool PointsCoincide(std::uint32_t a, std::uint32_t b);

// The geometry of extrude and bevel over the selection.
class ExtrudeGeometry {
public:
    ExtrudeGeometry(SelectionCommands &select, StatusServices &status) : select_(select), status_(status) {}

    // Shows message 154 (none: not shown).
    std::function<void(const std::string &)> Inform;

    maths::Vec3 ExtrudeDir{0, 0, 0}, ExtrudeShift{0, 0, 0}, ExtrudeOffset{0, 0, 0};
    std::vector<BorderEdge> BorderEdges;
    std::vector<std::uint32_t> SidePolsArray;
    double BevelFactor = 1.0;
    // The most recent press made its side polygons and shifted the selection.
    bool Prepared = false;

    std::int32_t NumOfBorderEdges() const { return static_cast<std::int32_t>(BorderEdges.size()); }
    std::int32_t NumOfSidePols() const { return static_cast<std::int32_t>(SidePolsArray.size()); }

    // Prepares an extrusion of the selection; false (with no side polygons listed) when nothing is
    // selected or the mean normal is zero.
    bool StartExtrusion();
    // The selection's travel since the press becomes Amount × ExtrudeDir plus the shift.
    void ExtrudeSelPols(double amount);
    void CollectBorderEdges();
    // The selection's total scale since the press becomes NewFactor.
    void BevelSelPols(double new_factor);
    void ResetBevelFactor() { BevelFactor = 1.0; }
    // Every point of the listed polygons that live in a group takes its polygon's plane normal.
    static void ResetSideNormals(const std::vector<std::uint32_t> &polygons);
    // The polygons whose points the selection's welded sets hold, each once; empty when a set does
    // not know its points' polygons.
    std::vector<std::uint32_t> MovedPolygons() const;
    // The selection's welded sets hold coincident points: a set left behind by an edit that moved
    // points without them (the Undo of a point edit in the polygon sub-mode) has the group's sets
    // built again, so that moving a set never gathers points that stand apart.
    void KeepSetsCoherent();
    // Brings the polygons a step moved up to date: those of the selection's sets (the whole group
    // when they are not known).
    void ValidateMoved();

    SelectionCommands &selection() { return select_; }

private:
    struct PointInSet {
        std::uint32_t point, polygon;
        std::int32_t set;
    };
    // The welded sets after the press's shift without a search by place: the selected points leave
    // the unselected ones of their sets, and the side polygons' corners join the old and the
    // shifted places. False (nothing changed) when a selected point was in no set.
    bool PartWeldedSets(const std::vector<PointInSet> &set_of);

    SelectionCommands &select_;
    StatusServices &status_;
};

// The handlers of the two spin boxes; index 0 extrudes, 1 bevels. Every handler traps its errors
// and reports them.
class ExtrudeBevelSpinners {
public:
    ExtrudeBevelSpinners(EditorDocument &doc, ExtrudeGeometry &geometry) : doc_(doc), g_(geometry) {}

    // Set at every release, cleared at every press; while set, value changes do nothing. Set before
    // the first press too: a typed value acts only within a press.
    bool ExtBvlReleased = true;
    maths::Vec3 ExtrudeStartCenter{0, 0, 0}, ExtrudeEndCenter{0, 0, 0};

    // The press: the increment the spin box takes.
    double MouseDown(int index);
    void Changed(int index, double value);
    // The release: the value the spin box goes back to (0 extrude, 1 bevel).
    double MouseUp(int index);

private:
    EditorDocument &doc_;
    ExtrudeGeometry &g_;
    // What the bevel press found: the welded sets, the centre and the side polygons it resets.
    std::vector<std::vector<std::uint32_t>> bevel_sets_;
    maths::Vec3 bevel_centre_{0, 0, 0};
    std::vector<std::uint32_t> bevel_sides_, bevel_moved_;
    bool bevel_prepared_ = false;
    // The group's box as the extrusion's press found it, for its record.
    BoundingBox press_box_;
};

}  // namespace braxel
