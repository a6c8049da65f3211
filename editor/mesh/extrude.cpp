/*
 * Extrudes and bevels the selected polygons while a spin box is held down. A press prepares the
 * geometry, each value change moves the selection's welded sets by the difference from what is
 * already applied, and the release pushes one undo record. ExtrudeGeometry carries the state
 * between these calls (direction, offset, bevel factor, side polygons, Prepared), so changes and
 * releases act only after a press that succeeded. Position writes made here are reported to the
 * welded point list with the engine's change count read beforehand, which keeps that list in step
 * with the geometry.
 */
#include "mesh/extrude.h"

#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "geometry/painters.h"
#include "host/editor_document.h"
#include "host/selection_state.h"
#include "host/status_services.h"
#include "host/welded_points.h"
#include "host/welded_upkeep.h"
#include "locale/locale_resources.h"
#include "mesh/polygon_records.h"
#include "selection/selection_commands.h"
#include "undo/undo_stack.h"

namespace braxel {

namespace {

constexpr int kNoAverageNormalMessage = 154;
constexpr const char *kSideName = "Extruded Pol";

using maths::Vec3;

Vec3 xyz(std::uint32_t point) {
    Vec3 p{0, 0, 0};
    engine::point_xyz(point, p.data());
    return p;
}

// Compares each axis on its own, not the distance. A NaN coordinate fails the comparison, so such
// a point coincides with nothing, not even itself.
bool coincide(const Vec3 &a, const Vec3 &b) {
    return std::fabs(a[0] - b[0]) < 1e-9 && std::fabs(a[1] - b[1]) < 1e-9 && std::fabs(a[2] - b[2]) < 1e-9;
}

// An exact test: only a vector whose components are all 0 counts, however short another one may
// be.
bool zero(const Vec3 &v) { return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) == 0; }

template <class F>
void for_each_point(std::uint32_t polygon, F &&f) {
    // The next point is read after f returns, so f may change the point's values but must not
    // destroy or unlink it. Handle 0 ends the chain.
    for (std::uint32_t pt = engine::polygon_first_point(polygon); pt; pt = engine::point_next(pt)) f(pt);
}

// Moves every point of the welded sets to the position `to` gives for its set's first point, and
// tells the sets their first points moved (the others stand first in no set).
template <class Sets, class F>
void move_sets(WeldedPointsList &welded, const Sets &sets, F &&to) {
    // The count has to be read before the first write, because NoteOwnMoves below takes it as the
    // state before these moves.
    const std::uint64_t before = engine::point_position_change_count();
    std::vector<std::uint32_t> firsts;
    firsts.reserve(sets.size());
    for (const auto &set : sets) {
        if (set.empty()) continue;
        // The target is worked out once from the first point and written to the whole set, so the
        // members end on identical coordinates. A member that stood apart would be pulled onto the
        // others, which is why KeepSetsCoherent runs at the press.
        Vec3 p = to(xyz(set.front()));
        for (std::uint32_t pt : set) engine::point_set_xyz(pt, p.data());
        firsts.push_back(set.front());
    }
    welded.NoteOwnMoves(before, firsts);
}

}  // namespace

// --- Border edges -------------------------------------------------------------------------------------

bool BorderEdgeList::RemoveSharedEdgeOrAppend(const BorderEdge &edge) {
    // Edges are matched by position, since neighbouring polygons have points of their own and
    // never share a handle.
    Vec3 s = xyz(edge.Start), e = xyz(edge.End);
    // The first listed edge whose one end lies at this edge's start and whose other end at its
    // end: found among the entries starting at either end.
    auto other_end_matches = [&](const Vec3 &other) {
        // The index finds entries by their start only; this predicate checks the far end and skips
        // removed entries. Entry numbers count from 1, hence n - 1.
        return [this, &other](std::int32_t n) {
            const Kept &k = kept_[static_cast<std::size_t>(n - 1)];
            return !k.removed && coincide(k.end, other);
        };
    };
    std::int32_t same = starts_.find(s, other_end_matches(e));
    std::int32_t reverse = starts_.find(e, other_end_matches(s));
    // 0 means no match, so the smaller number is taken only when both directions matched;
    // otherwise whichever one exists.
    std::int32_t first = same && reverse ? std::min(same, reverse) : same ? same : reverse;
    if (first) {
        // The entry is marked, not erased, because starts_ refers to entries by their place in
        // kept_. Removed entries no longer match, so an edge met a third time is appended again:
        // one shared by three polygons stays a border edge.
        kept_[static_cast<std::size_t>(first - 1)].removed = true;
        return true;
    }
    kept_.push_back({edge, s, e, false});
    // The size after the append is the new entry's number from 1, which leaves 0 free for no
    // match.
    starts_.add(static_cast<std::int32_t>(kept_.size()), s);
    return false;
}

std::vector<BorderEdge> BorderEdgeList::edges() const {
    std::vector<BorderEdge> out;
    for (const Kept &k : kept_)
        if (!k.removed) out.push_back(k.edge);
    return out;
}

void BorderEdgeList::clear() {
    kept_.clear();
    starts_.clear();
}

bool PointsCoincide(std::uint32_t a, std::uint32_t b) { return coincide(xyz(a), xyz(b)); }

// --- The geometry -------------------------------------------------------------------------------------

void ExtrudeGeometry::CollectBorderEdges() {
    BorderEdgeList list;
    const WalkedPolygons walked = WalkedPolygons::Listed(select_.state().SelPolsArray.items());
    // starts holds one more entry than there are polygons, so polygon i owns the points from
    // starts[i] up to starts[i + 1].
    for (std::size_t i = 0; i + 1 < walked.starts.size(); ++i) {
        const std::size_t first = walked.starts[i], end = walked.starts[i + 1];
        // Each corner pairs with the next and the last with the first: points 4 to 7 give 4-5,
        // 5-6, 6-7 and 7-4. Two quads sharing an edge list eight edges, of which the shared pair
        // cancels and six remain.
        for (std::size_t k = first; k < end; ++k)
            list.RemoveSharedEdgeOrAppend({walked.points[k], walked.points[k + 1 < end ? k + 1 : first]});
    }
    BorderEdges = list.edges();
}

// Expects SelPolsAvgCenter to be current, which MouseDown sees to. Side polygons are built before
// the selection is shifted, and the welded sets are updated after it. The failure returns come
// before any polygon is created, so a false result leaves the geometry unchanged.
bool ExtrudeGeometry::StartExtrusion() {
    SelectionState &s = select_.state();
    Prepared = false;
    // A press that prepares nothing lists no side polygons: its release records nothing, and no
    // later bevel resets the normals of an earlier press's polygons.
    SidePolsArray.clear();
    if (s.NumOfSelPols() == 0) return false;
    ExtrudeOffset = {0, 0, 0};
    CollectBorderEdges();
    const std::vector<std::uint32_t> selected = s.SelPolsArray.items();
    // All side polygons take their fill from the first selected polygon: its bitmap if it has one,
    // otherwise its colour.
    std::uint32_t bitmap = engine::polygon_bitmap(selected.front());
    int red = 0, green = 0, blue = 0;
    engine::polygon_color(selected.front(), red, green, blue);

    std::array<double, 4> sum{0, 0, 0, 0};
    for (std::uint32_t polygon : selected) {
        std::array<double, 4> plane{0, 0, 0, 0};
        engine::polygon_plane(polygon, plane.data());
        for (std::size_t i = 0; i < 4; ++i) sum[i] += plane[i];
    }
    double n = static_cast<double>(selected.size());
    // Normals (0,0,1) and (1,0,0) give (0.5,0,0.5), of length about 0.707, so an amount of 10
    // moves the selection about 7.07.
    ExtrudeDir = {sum[0] / n, sum[1] / n, sum[2] / n};
    // Normals that cancel out, such as (0,0,1) and (0,0,-1), leave no direction to extrude along.
    if (zero(ExtrudeDir)) {
        if (Inform) Inform(message(kNoAverageNormalMessage));
        return false;
    }
    ExtrudeShift = {ExtrudeDir[0] * 0.000001, ExtrudeDir[1] * 0.000001, ExtrudeDir[2] * 0.000001};

    std::uint32_t group = s.CurrSelEntityHandle;
    const Vec3 centre = s.SelPolsAvgCenter;
    SidePolsArray.reserve(BorderEdges.size());
    // Side polygon k belongs to border edge k. PartWeldedSets relies on this pairing, so no edge
    // may be skipped here.
    for (const BorderEdge &edge : BorderEdges) {
        std::uint32_t side = engine::polygon_create();
        engine::polygon_set_group(side, group);
        // Read before the selection moves: A and B are the old places, while C and D are the same
        // sums the selected points get in the shift below, so they land on the shifted corners.
        Vec3 a = xyz(edge.Start), b = xyz(edge.End);
        Vec3 c{b[0] + ExtrudeShift[0], b[1] + ExtrudeShift[1], b[2] + ExtrudeShift[2]};
        Vec3 d{a[0] + ExtrudeShift[0], a[1] + ExtrudeShift[1], a[2] + ExtrudeShift[2]};
        maths::Plane plane{0, 0, 0, 0};
        // The shift is what gives the quad its height; with C on B, the three points would define
        // no plane.
        maths::GetPlaneDefinedByPtsPQR(a, b, c, plane);
        Vec3 normal{plane[0], plane[1], plane[2]};
        // The normal is turned to point away from the selection's centre. With the centre at the
        // origin, A at (1,0,0) and normal (-1,0,0), the angle is 180, so it becomes (1,0,0). Only
        // the point normals change, not the corner order.
        if (maths::angleBetVectors(normal, {a[0] - centre[0], a[1] - centre[1], a[2] - centre[2]}) > 90)
            normal = {-normal[0], -normal[1], -normal[2]};
        const Vec3 *corners[4] = {&a, &b, &c, &d};
        // In the order A, B, C, D: the first coordinate runs along the border edge, the second
        // from the shifted edge (0) to the old one (1).
        const double uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int k = 0; k < 4; ++k) {
            const Vec3 &p = *corners[k];
            double values[6] = {p[0], p[1], p[2], uv[k][0], uv[k][1], 100};
            std::uint32_t pt = engine::polygon_add_point(side, values);
            engine::point_set_normal(pt, normal.data());
        }
        engine::add_polygon(side);
        engine::polygon_set_name(side, kSideName);
        SidePolsArray.push_back(side);
        if (bitmap) engine::polygon_set_bitmap_fill(side, bitmap);
        else engine::polygon_set_color_fill(side, red, green, blue);
    }

    // The set of every selected point before the shift, for the sets' upkeep below.
    std::vector<PointInSet> set_of;
    const WalkedPolygons walked = WalkedPolygons::Listed(selected);
    set_of.reserve(walked.points.size());
    for (std::size_t n = 0; n < walked.points.size(); ++n)
        set_of.push_back({walked.points[n], walked.owners[n], s.Welded.FindWeldedPointsOf(walked.points[n])});
    const std::uint64_t before = engine::point_position_change_count();
    for (const PointInSet &e : set_of) {
        Vec3 p = xyz(e.point);
        for (std::size_t i = 0; i < 3; ++i) p[i] += ExtrudeShift[i];
        engine::point_set_xyz(e.point, p.data());
    }
    std::vector<std::uint32_t> shifted;
    // Every shifted point is named, not just the first of each set, because a set may have moved
    // only in part.
    for (const PointInSet &e : set_of) shifted.push_back(e.point);
    s.Welded.NoteOwnMoves(before, shifted);
    status_.UpdateStatusBar();

    // The slow way takes the selection out of its sets and adds it again at the shifted positions.
    // It must follow the shift, or the selected points would still coincide with the neighbours
    // they are leaving.
    if (!PartWeldedSets(set_of)) {
        RemovePolsFromWeldedPoints(s.Welded, selected);
        AddPolsToWeldedPoints(s.Welded, selected);
        AddPolsToWeldedPoints(s.Welded, SidePolsArray);
    }
    Prepared = true;
    return true;
}

// Say set 5 holds points 1, 2 and 3, of which 1 and 2 are selected. They move to a new set, 3
// stays in 5, and side corners A or B there join 5 while C or D join the new set. Had all three
// been selected, 5 would go along as the shifted set and the old place would get a new set for the
// side corners.
bool ExtrudeGeometry::PartWeldedSets(const std::vector<PointInSet> &set_of) {
    WeldedPointsList &list = select_.state().Welded;
    std::unordered_map<std::uint32_t, std::int32_t> before;  // point -> its set before the shift
    std::unordered_map<std::int32_t, std::int32_t> moved_count;
    std::vector<std::int32_t> met;
    for (const PointInSet &e : set_of) {
        // Checked for every point before the list is first changed, so the caller can still take
        // the slow way on an untouched list.
        if (e.set == 0) return false;  // a point outside the sets: they are built the long way
        before.emplace(e.point, e.set);
        // met keeps the order of first meeting, so new sets are not numbered by the hash map's
        // order.
        if (moved_count[e.set]++ == 0) met.push_back(e.set);
    }
    // Each set the selection touched: the selected points go on as the shifted place's set (a new
    // one when the set keeps unselected points, which stay at the old place).
    std::unordered_map<std::int32_t, std::int32_t> shifted, old_place;
    for (std::int32_t set : met) {
        // This count is right only because set_of lists each selected point once.
        if (moved_count[set] == list.Set(set).NumOfPts()) {
            shifted[set] = set;
            old_place[set] = 0;
        } else {
            shifted[set] = list.AppendSet();
            old_place[set] = set;
        }
    }
    for (const PointInSet &e : set_of) {
        std::int32_t to = shifted[e.set];
        if (to == e.set) continue;
        list.RemovePtFromSet(e.set, e.point);
        list.AddPtToSet(to, e.point, e.polygon);
    }
    // The side polygons: A and B at the old places, C and D at the shifted ones.
    auto old_set = [&](std::int32_t set) {
        // Held by reference so that a set appended here is remembered, and the next border edge
        // meeting at the same corner joins it instead of making another.
        std::int32_t &at = old_place[set];
        if (at == 0) at = list.AppendSet();
        return at;
    };
    const WalkedPolygons sides = WalkedPolygons::Listed(SidePolsArray);
    for (std::size_t k = 0; k < SidePolsArray.size() && k < BorderEdges.size(); ++k) {
        std::int32_t a = before.at(BorderEdges[k].Start), b = before.at(BorderEdges[k].End);
        // Same order as the corners in StartExtrusion. Every border point came from the selection,
        // so the lookups in before succeed.
        const std::int32_t sets[4] = {old_set(a), old_set(b), shifted[b], shifted[a]};
        for (std::size_t n = sides.starts[k]; n < sides.starts[k + 1] && n < sides.starts[k] + 4; ++n)
            list.AddPtToSet(sets[n - sides.starts[k]], sides.points[n], SidePolsArray[k]);
    }
    return true;
}

void ExtrudeGeometry::ExtrudeSelPols(double amount) {
    SelectionState &s = select_.state();
    if (s.NumOfSelPols() == 0 || zero(ExtrudeDir)) return;
    Vec3 step{};
    // The step is the difference from the travel already applied. With direction (0,0,1), amounts
    // 3, 5 and 2 give steps of 3, 2 and -3 along z. ExtrudeOffset leaves out the press's shift,
    // which MouseUp adds for the record.
    for (std::size_t i = 0; i < 3; ++i) step[i] = amount * ExtrudeDir[i] - ExtrudeOffset[i];
    // The outer corners of the side polygons sit in the same sets as the selection, so the sides
    // stretch along without being moved separately.
    move_sets(s.Welded, points_of_sets(s.Welded, s.SelPolsRelatedPtsArray()), [&](Vec3 p) {
        for (std::size_t i = 0; i < 3; ++i) p[i] += step[i];
        return p;
    });
    for (std::size_t i = 0; i < 3; ++i) ExtrudeOffset[i] += step[i];
    ValidateMoved();
}

std::vector<std::uint32_t> ExtrudeGeometry::MovedPolygons() const {
    const SelectionState &s = select_.state();
    std::vector<std::uint32_t> out;
    std::unordered_set<std::uint32_t> met;
    for (std::int32_t index : s.SelPolsRelatedPtsArray().items())
        for (std::uint32_t owner : s.Welded.Set(index).Owners()) {
            // An unknown owner makes the whole list unreliable, so it comes back empty and
            // ValidateMoved falls back to the wider check.
            if (owner == 0) return {};
            if (met.insert(owner).second) out.push_back(owner);
        }
    return out;
}

void ExtrudeGeometry::KeepSetsCoherent() {
    SelectionState &s = select_.state();
    for (std::int32_t index : s.SelPolsRelatedPtsArray().items()) {
        const std::span<const std::uint32_t> points = s.Welded.Set(index).Points();
        if (points.empty()) continue;
        Vec3 first = xyz(points.front());
        for (std::uint32_t pt : points)
            if (!coincide(xyz(pt), first)) {
                // One rebuild covers the whole group and renews the lists this loop is walking, so
                // the function must return straight after it.
                select_.BuildWeldedPointsList(s.CurrSelEntityHandle);
                select_.UpdateSelPolsRelatedPtsArray();
                return;
            }
    }
}

void ExtrudeGeometry::ValidateMoved() {
    std::vector<std::uint32_t> moved = MovedPolygons();
    if (moved.empty()) {
        select_.ValidateChangedPolygons();
        return;
    }
    for (std::uint32_t polygon : moved) engine::polygon_is_valid(polygon);
}

void ExtrudeGeometry::BevelSelPols(double new_factor) {
    SelectionState &s = select_.state();
    if (s.NumOfSelPols() == 0) return;
    // Keeps the division below from dividing by 0.
    if (BevelFactor == 0) BevelFactor = 1.0;
    // Only the ratio to the scale already applied is used: going from 1 to 1.5 and then to 3
    // scales by 1.5 and then by 2.
    double f = new_factor / BevelFactor;
    select_.ComputeSelPolsAvgCenter();
    const Vec3 m = s.SelPolsAvgCenter;
    move_sets(s.Welded, points_of_sets(s.Welded, s.SelPolsRelatedPtsArray()), [&](Vec3 p) {
        // With the centre at 2 and a ratio of 1.5, a coordinate of 4 becomes 5, while one at the
        // centre stays put.
        for (std::size_t i = 0; i < 3; ++i) p[i] = m[i] + f * (p[i] - m[i]);
        return p;
    });
    ResetSideNormals(SidePolsArray);
    BevelFactor *= f;
}

void ExtrudeGeometry::ResetSideNormals(const std::vector<std::uint32_t> &polygons) {
    // A side polygon destroyed with its record, or taken out by an Undo, is left alone.
    for (std::uint32_t polygon : polygons) {
        // The handle is tested first, so the group is never asked of a polygon that no longer
        // exists.
        if (engine::is_polygon(polygon) != 1 || engine::polygon_group(polygon) == 0) continue;
        std::array<double, 4> plane{0, 0, 0, 0};
        engine::polygon_plane(polygon, plane.data());
        for_each_point(polygon, [&](std::uint32_t pt) { engine::point_set_normal(pt, plane.data()); });
    }
}

// --- The handlers ---------------------------------------------------------------------------------

double ExtrudeBevelSpinners::MouseDown(int index) {
    // Set outside the trap, so the spin box gets its increment even when the preparation fails.
    double increment = index == 0 ? 1.0 : 0.01;
    trap_report("Form1", "updwnExtBvl_MouseDown", [&] {
        SelectionCommands &c = g_.selection();
        SelectionState &s = c.state();
        ExtBvlReleased = false;
        // Has to come before the preparation, which relies on sets whose points stand together.
        if (s.NumOfSelPols() > 0) g_.KeepSetsCoherent();
        if (index == 0) {
            c.ComputeSelPolsAvgCenter();
            // Centre and box are taken before the press shifts the selection, so the undo record
            // starts from the untouched state.
            ExtrudeStartCenter = s.SelPolsAvgCenter;
            press_box_ = c.selected_group_box();
            g_.StartExtrusion();
            // Must follow StartExtrusion, which may have moved the selected points into new sets;
            // with the old list, the drag would move the wrong ones.
            c.UpdateSelPolsRelatedPtsArray();
            return;
        }
        g_.ResetBevelFactor();
        // What the record keeps: the sets the bevel scales, about the centre it scales them.
        bevel_prepared_ = s.NumOfSelPols() > 0;
        bevel_sets_.clear();
        bevel_sides_.clear();
        if (!bevel_prepared_) return;
        c.ComputeSelPolsAvgCenter();
        bevel_centre_ = s.SelPolsAvgCenter;
        // Taken before the first scaling step, together with the centre, so the record describes
        // the state the total factor applies to.
        bevel_sets_ = points_of_sets(s.Welded, s.SelPolsRelatedPtsArray());
        bevel_sides_ = g_.SidePolsArray;
        bevel_moved_ = g_.MovedPolygons();
    });
    return increment;
}

void ExtrudeBevelSpinners::Changed(int index, double value) {
    trap_report("Form1", "updwnExtBvl_Change", [&] {
        // A bevel to 0 would put all points on the centre, where no later ratio could spread them
        // again. The value the box returns to after a release is stopped by ExtBvlReleased.
        if (ExtBvlReleased || value == 0 || std::isnan(value)) return;
        SelectionCommands &c = g_.selection();
        if (index == 0) {
            if (!g_.Prepared) return;
            g_.ExtrudeSelPols(value);
            // The group's box is measured again at the release: the engine measures the whole
            // group, which a drag's every step cannot afford.
            c.ComputeSelPolsAvgCenter();
        } else {
            if (!bevel_prepared_) return;
            g_.BevelSelPols(value);
            g_.ValidateMoved();
            c.ComputeSelPolsAvgCenter();
        }
        doc_.repaint();
    });
}

double ExtrudeBevelSpinners::MouseUp(int index) {
    double rest = index == 0 ? 0.0 : 1.0;
    trap_report("Form1", "updwnExtBvl_MouseUp", [&] {
        SelectionCommands &c = g_.selection();
        SelectionState &s = c.state();
        // Set before anything that can fail, so putting the spin box back to its rest value cannot
        // move the geometry.
        ExtBvlReleased = true;
        if (index == 0) {
            // Recorded even if the value never changed, because the press itself already added
            // side polygons and shifted the selection.
            if (g_.Prepared) {
                c.selected_group_box().Initialize(s.CurrSelEntityHandle);
                c.ComputeSelPolsAvgCenter();
                ExtrudeEndCenter = s.SelPolsAvgCenter;
                UndoRecord record = doc_.undo().Records.make(kActionExtrude);
                if (auto *extrude = record->object_as<ActionExtrude>()) {
                    extrude->SetMovedPolsArray(s.SelPolsArray.items());
                    extrude->SetAddedPolsArray(g_.SidePolsArray, s.CurrSelEntityHandle);
                    extrude->SetInitialLoc(ExtrudeStartCenter);
                    extrude->SetFinalLoc(ExtrudeEndCenter);
                    Vec3 travel{};
                    // The full travel includes the press's shift: an offset of 3 along a unit z
                    // direction is recorded as 3.000001.
                    for (std::size_t i = 0; i < 3; ++i) travel[i] = g_.ExtrudeOffset[i] + g_.ExtrudeShift[i];
                    extrude->SetTravel(travel);
                    extrude->SetGroupBoxes(press_box_, c.selected_group_box());
                    doc_.undo().Push(record);
                } else {
                    // The geometry has already changed, so without a record the undo stack is at
                    // least told that a change went unrecorded.
                    doc_.undo().MarkUnrecordedChange();
                }
                // Stops a second release from recording the same extrusion again.
                g_.Prepared = false;
            }
        } else {
            if (bevel_prepared_) {
                UndoRecord record = doc_.undo().Records.make(kActionBevel);
                if (auto *bevel = record->object_as<ActionBevel>()) {
                    // BevelFactor is the total scale since the press, so it has to be read before
                    // the reset below.
                    bevel->SetBevelAmount(g_.BevelFactor);
                    bevel->SetScaled(std::move(bevel_sets_), bevel_centre_, s.CurrSelEntityHandle, bevel_sides_);
                    bevel->SetMovedPolygons(std::move(bevel_moved_));
                    doc_.undo().Push(record);
                } else {
                    doc_.undo().MarkUnrecordedChange();
                }
            }
            bevel_prepared_ = false;
            // The sets may have been moved into the record, so the vector is brought back to a
            // known empty state.
            bevel_sets_.clear();
            g_.ResetBevelFactor();
        }
        doc_.repaint();
    });
    return rest;
}

}  // namespace braxel
