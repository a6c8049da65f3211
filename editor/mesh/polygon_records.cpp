/*
 * Replays polygon constructions backward and forward by working on stored handles, which are
 * filtered for live ones at each use. The extrusion and the cut each own a record of the polygons
 * they added and call its Undo or Redo first; the bevel needs none, since it only rescales points
 * about a centre. While the affected group is the one being edited, the extrusion and the cut also
 * take points out of the welded sets and put them back, then call refresh, which brings the
 * selection's sets, centre and box into line. For any other group that upkeep is skipped.
 */
#include "mesh/polygon_records.h"

#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/err_log.h"
#include "errors/run_error.h"
#include "geometry/painters.h"
#include "errors/runtime.h"
#include "host/selection_state.h"
#include "host/status_services.h"
#include "host/welded_points.h"
#include "host/welded_upkeep.h"
#include "engine/gizmo_calls.h"
#include "mesh/extrude.h"
#include "mesh/mesh_commands.h"
#include "selection/selection_commands.h"
#include "undo/undo_stack.h"
#include "viewports/entity_helpers.h"

namespace braxel {

namespace {

// The live ones of the polygons brought up to date.
void validate(const std::vector<std::uint32_t> &polygons) {
    for (std::uint32_t p : live_polygons(polygons)) engine::polygon_is_valid(p);
}

}  // namespace

// Each maker captures a copy of the pointer, not the local variable, so the commands object must
// outlive the factory and every record made from it.
void register_polygon_records(UndoRecordFactory &factory, MeshCommands &commands) {
    MeshCommands *m = &commands;
    factory.add(kActionExtrude, [m] { return std::make_unique<ActionExtrude>(*m); });
    factory.add(kActionBevel, [m] { return std::make_unique<ActionBevel>(*m); });
    factory.add(kActionCutPols, [m] { return std::make_unique<ActionCutPol>(*m); });
}

// --- Added polygons ----------------------------------------------------------------------------------

void ActionAddPols::SetAddedPolsArray(const std::vector<std::uint32_t> &polygons, std::uint32_t group) {
    // Keeps handles only. Undone stays false, as the polygons are in the world when a construction
    // hands them over.
    AddedPols = polygons;
    ParentGrp = store_group(group);
}

void ActionAddPols::Undo() {
    m_.FakeDeletePols(live_polygons(AddedPols));
    m_.status().UpdateStatusBar();
    // Set last, so if taking the polygons out throws, the record does not count as undone and its
    // destructor leaves them alone.
    Undone = true;
}

void ActionAddPols::Redo() {
    // The polygons were taken out by Undo and are listed through live_polygons again here, so Redo
    // depends on that filter still passing polygons that are out of the world but not destroyed.
    m_.UnDeletePols(live_polygons(AddedPols), live_group(ParentGrp));
    m_.status().UpdateStatusBar();
    Undone = false;
}

// Destroys the polygons only when they are out of the world; after a Redo, or with no Undo at all,
// they belong to the group and must survive the record. An abandoned record touches nothing.
ActionAddPols::~ActionAddPols() {
    if (!Undone || abandoned()) return;
    try {
        m_.DeletePolsPermanently(live_polygons(AddedPols));
    } catch (...) {
        // An exception leaving a destructor ends the program, so even a failure while logging is
        // swallowed.
        try {
            RunError e = current_as_run_error();
            if (ErrLog *log = app_err_log())
                log->LogEvent("ActionAddPols: the added polygons could not be destroyed: " + e.description,
                              static_cast<int>(LogEventType::error));
        } catch (...) {
        }
    }
}

// --- The constructions' common part ------------------------------------------------------------------

PolygonConstruction::PolygonConstruction(MeshCommands &commands)
    : MeshRecord(commands), added_(std::make_unique<ActionAddPols>(commands)) {}

// The inner record is destroyed after this body and checks its own abandoned flag, so the flag has
// to be passed on here; otherwise an undone inner record would still destroy its polygons.
PolygonConstruction::~PolygonConstruction() {
    if (abandoned()) added_->Abandon();
}

std::uint32_t PolygonConstruction::edited_group(std::uint32_t group) const {
    const SelectionState &s = m_.state();
    return group && s.CurrSelEntityType == kEntityGroup && s.CurrSelEntityHandle == group ? group : 0;
}

void PolygonConstruction::refresh(std::uint32_t group, bool undone, const std::vector<std::uint32_t> *moved,
                                  std::vector<std::int32_t> *touched) {
    if (!edited_group(group)) return;
    SelectionCommands &c = m_.selection();
    // The sets handed in fit only if the selection equals the moved list, in the same order. They
    // are moved from, so the caller's vector must not be used afterwards. In every other case the
    // sets are worked out afresh.
    if (moved && touched && c.state().SelPolsArray.items() == *moved) c.UpdateSelPolsRelatedPtsArray(std::move(*touched));
    else c.UpdateSelPolsRelatedPtsArray();
    c.ComputeSelPolsAvgCenter();
    const BoundingBox &kept = undone ? BoxBefore : BoxAfter;
    // The kept box counts only if it was taken for this same group; a record never given its boxes
    // falls through to measuring.
    if (kept.BoundedGroup == group) c.selected_group_box() = kept;
    else c.selected_group_box().Initialize(group);
}

// --- 17: extrusion -----------------------------------------------------------------------------------

void ActionExtrude::SetAddedPolsArray(const std::vector<std::uint32_t> &polygons, std::uint32_t group) {
    added_->SetAddedPolsArray(polygons, group);
    ParentGrp = store_group(group);
}

bool ActionExtrude::move(double sign, const std::vector<std::uint32_t> &moved, const WalkedPolygons &walked,
                         const std::vector<std::uint32_t> &in_sets, std::vector<double> &xyz) {
    auto moved_by = [&](double *p) {
        for (std::size_t i = 0; i < 3; ++i) p[i] += sign * Travel[i];
    };
    // In one list: read, moved, written, and each polygon brought up to date once its points are
    // written. A polygon listed twice moves twice, point by point.
    WeldedPointsList &welded = m_.state().Welded;
    const std::uint64_t before = engine::point_position_change_count();
    // The list path reads all positions before it writes any. With a travel of 16, a point at 64
    // listed twice would be written as 80 both times, while the loop below reads it again and ends
    // at 96. Hence lists with repeats go to the loop.
    if (!AnyPolygonTwice(moved)) {
        ReadPositions(walked.points, xyz);
        for (std::size_t n = 0; n < walked.points.size(); ++n) moved_by(&xyz[3 * n]);
        // A negative result falls through to the loop. By then xyz holds the shifted values, not
        // what the engine has, so the false returned at the end tells the caller to read positions
        // again.
        if (engine::points_set_xyz(walked.points, xyz) >= 0) {
            welded.NoteOwnMoves(before, in_sets);
            return true;  // the engine keeps the doubles written
        }
    }
    for (std::uint32_t polygon : moved)
        for (std::uint32_t pt = engine::polygon_first_point(polygon); pt; pt = engine::point_next(pt)) {
            double p[3] = {0, 0, 0};
            engine::point_xyz(pt, p);
            moved_by(p);
            engine::point_set_xyz(pt, p);
        }
    validate(moved);
    welded.NoteOwnMoves(before, in_sets);
    return false;
}

// The side polygons go first, then the moved polygons travel back by the negated travel. The walk
// of the moved polygons is made once and serves the leaving, the move and the return to the sets,
// so points, owners and coordinates stay in step by index.
void ActionExtrude::Undo() {
    added_->Undo();
    std::uint32_t group = live_group(ParentGrp);
    std::vector<std::uint32_t> moved = live_polygons(MovedPols);
    const WalkedPolygons walked = WalkedPolygons::Listed(moved);
    const bool edited = edited_group(group) != 0;
    WeldedPointsList &welded = m_.state().Welded;
    if (edited) {
        // The side polygons' points and the moved ones leave their sets in one pass (the emptied
        // sets go once, as after each removal). Leaving reads no position, so they leave before the
        // move, which then moves no point of a set. The moved ones come back below.
        welded.TakeOutPoints(WalkedPolygons::Listed(live_polygons(added_->AddedPols)).points, walked.points);
    }
    std::vector<double> xyz;
    // The moved points left their sets above (when the group is edited, else no set is kept up).
    const bool written = move(-1, moved, walked, edited ? std::vector<std::uint32_t>{} : walked.points, xyz);
    std::vector<std::int32_t> touched;
    if (edited) {
        // The sets are rebuilt from positions, so xyz must hold where the points stand now, after
        // the move.
        if (!written) ReadPositions(walked.points, xyz);
        touched = welded.PutBackPoints(walked.points, walked.owners, xyz);
    }
    refresh(group, true, &moved, edited ? &touched : nullptr);
}

void ActionExtrude::Redo() {
    added_->Redo();
    std::uint32_t group = live_group(ParentGrp);
    std::vector<std::uint32_t> moved = live_polygons(MovedPols);
    const WalkedPolygons walked = WalkedPolygons::Listed(moved);
    std::vector<double> xyz;
    // Unlike in Undo, the points are still in their sets while they move, so all of them are
    // reported as moved within sets.
    const bool written = move(1, moved, walked, walked.points, xyz);
    std::vector<std::int32_t> touched;
    if (edited_group(group)) {
        WeldedPointsList &welded = m_.state().Welded;
        // The side polygons join the sets (AddPolsToWeldedPoints, their points listed in one call).
        const WalkedPolygons sides = WalkedPolygons::Listed(live_polygons(added_->AddedPols));
        std::vector<double> at;
        ReadPositions(sides.points, at);
        AddPointsToWeldedPoints(welded, sides.points, sides.owners, at);
        // The moved points out of their sets and back at their places.
        welded.TakeOutPoints({}, walked.points);
        if (!written) ReadPositions(walked.points, xyz);
        touched = welded.PutBackPoints(walked.points, walked.owners, xyz);
    }
    refresh(group, false, &moved, &touched);
}

// --- 18: bevel ---------------------------------------------------------------------------------------

void ActionBevel::SetScaled(std::vector<std::vector<std::uint32_t>> sets, const maths::Vec3 &centre,
                            std::uint32_t group, const std::vector<std::uint32_t> &sides) {
    ScaledSets = std::move(sets);
    Centre = centre;
    ParentGrp = store_group(group);
    SidePols = sides;
}

// Each set is scaled as one point: the first live member's position is read, and the result is
// written to all live members, which keeps them coincident. With the centre at 10 and a point at
// 14, a factor of 0.5 gives 12, and Undo's factor of 2 gives 14 again.
void ActionBevel::scale(double factor) {
    for (const std::vector<std::uint32_t> &set : ScaledSets) {
        std::vector<std::uint32_t> live = live_handles(set, engine::is_point);
        // A set whose points are all gone is passed over; front() on an empty list would be
        // undefined.
        if (live.empty()) continue;
        double p[3] = {0, 0, 0};
        engine::point_xyz(live.front(), p);
        for (std::size_t i = 0; i < 3; ++i) p[i] = Centre[i] + factor * (p[i] - Centre[i]);
        for (std::uint32_t pt : live) engine::point_set_xyz(pt, p);
    }
    // Comes after the loop because the points must stand at their new places first.
    ExtrudeGeometry::ResetSideNormals(SidePols);
    std::uint32_t group = live_group(ParentGrp);
    if (!group) return;
    if (MovedPolygons.empty()) ValidateGroupPolygons(group);
    else validate(MovedPolygons);
    const SelectionState &s = m_.state();
    if (s.CurrSelEntityType == kEntityGroup && s.CurrSelEntityHandle == group) m_.selection().ComputeSelPolsAvgCenter();
}

// --- 28: cut -----------------------------------------------------------------------------------------

void ActionCutPol::SetAddedPolsArray(const std::vector<std::uint32_t> &pieces, std::uint32_t group) {
    added_->SetAddedPolsArray(pieces, group);
    ParentGrp = store_group(group);
}

void ActionCutPol::select(const std::vector<std::uint32_t> &polygons, std::uint32_t group, bool undone) {
    if (!edited_group(group)) return;
    SelectionCommands &c = m_.selection();
    // The selection is replaced before refresh, which works out the touched sets and the centre
    // from it.
    c.state().SelPolsArray.assign(polygons);
    refresh(group, undone);
    m_.status().UpdateStatusBar();
    c.UpdateEditGeomTabBasedOnPolsSelected();
}

// Pieces leave the world and the welded sets before the cut polygons return to both, so the two
// never stand in the sets together. The cut polygons then become the selection.
void ActionCutPol::Undo() {
    std::uint32_t group = live_group(ParentGrp);
    bool edited = edited_group(group) != 0;
    WeldedPointsList &welded = m_.state().Welded;
    added_->Undo();
    if (edited) RemovePolsFromWeldedPoints(welded, live_polygons(added_->AddedPols));
    std::vector<std::uint32_t> cut = live_polygons(CutPols);
    m_.UnDeletePols(cut, group);
    if (edited) AddPolsToWeldedPoints(welded, cut);
    select(cut, group, true);
}

// The pieces are put back in the world before the cut polygons leave it, but they join the welded
// sets only after the cut polygons have left those.
void ActionCutPol::Redo() {
    std::uint32_t group = live_group(ParentGrp);
    bool edited = edited_group(group) != 0;
    WeldedPointsList &welded = m_.state().Welded;
    added_->Redo();
    std::vector<std::uint32_t> cut = live_polygons(CutPols);
    m_.FakeDeletePols(cut);
    if (edited) RemovePolsFromWeldedPoints(welded, cut);
    std::vector<std::uint32_t> pieces = live_polygons(added_->AddedPols);
    if (edited) AddPolsToWeldedPoints(welded, pieces);
    select(pieces, group, false);
}

}  // namespace braxel
