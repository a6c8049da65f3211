// The undo records of transforms replayed on the real engine.
#include "gizmo_fixture.h"

#include <array>
#include <functional>

#include "engine/gizmo_calls.h"
#include "engine/selection_calls.h"
#include "gizmo/record_builders.h"
#include "gizmo/transform_ops.h"

namespace braxel {
namespace {

using test::expect_near;
using maths::Vec3;

// Tests here fill a record through the pointer that push returns, then replay it, either through
// the history with undo_last and redo_last or directly with Undo and Redo on the record's object,
// and compare the engine's geometry. Many never perform the recorded transform first, so an undo
// then shifts the scene away from its starting state, and the redo brings it back.
class RecordsTest : public test::GizmoTest {
protected:
    // The code and T must name the same kind of record, for example 2 with ActionMove, 3 with
    // ActionRotate or 4 with ActionScale, because the object is made from the code and then
    // fetched as a T.
    template <class T>
    T *push(int code, UndoRecord &holder) {
        holder = tw.make_record(static_cast<ActionCode>(code));
        // The record goes on the history still empty. The holder and the history share one object,
        // so whatever the caller sets later through the returned pointer is what an undo replays.
        undo.Push(holder);
        return holder->object_as<T>();
    }
    // A record of the first polygon of the group moved 10 along z (the move itself not done).
    void record_polygon_move(std::uint32_t group) {
        // Selecting the polygon comes first, since the record takes its points from the welded
        // sets of the current selection.
        edit_polygons(group, {polygons_of(group)[0]});
        auto *r = push<ActionMoveGrpPols>(10, record);
        r->SetMovedWeldedPtsToCurrWeldedPts();
        r->SetFrmLoc({0, 0, 0});
        r->SetToLoc({0, 0, 10});
    }

    // Holds the record pushed last, for tests that replay it directly or fetch its object again;
    // the next push replaces it.
    UndoRecord record;
};

TEST_F(RecordsTest, AnEntityMoveUndoesToItsStoredPlacesWhereverTheEntityIs) {
    select(kEntityGroup, red);
    auto *r = push<ActionMove>(2, record);
    r->SetMovedEntity(kEntityGroup, red);
    r->SetFrmLoc({0, 0, 0});
    r->SetToLoc({10, 20, 30});
    Vec3 c{-40, 5, 5};
    // An entity move stores places, not a shift. If undo subtracted (10, 20, 30) from the present
    // location, the group would end at (-50, -15, -25) instead of (0, 0, 0).
    engine::group_set_location(red, c.data());  // moved by hand, not recorded
    undo_last();
    expect_near(location(red), {0, 0, 0});
    redo_last();
    expect_near(location(red), {10, 20, 30});
    // One refresh of the group's box for the undo and one for the redo.
    EXPECT_EQ(box_inits, (std::vector<std::uint32_t>{red, red}));
}

TEST_F(RecordsTest, ASeveralEntityMoveShiftsItsOwnMembersButNeverATrack) {
    select_several({{camera}, {green, blue}, {light}, {track}});
    Vec3 g0 = location(green), b0 = location(blue), c0 = camera_at(camera), l0 = light_at(light);
    Vec3 t0 = track_point(1);
    auto *r = push<ActionMove>(2, record);
    r->SetMovedEntity(kEntityMultiple, 0);
    // For several entities only the difference of the two places counts: (10, 0, 0) forward, (-10,
    // 0, 0) back. The move was not done, so undo takes each member to 10 below its starting x.
    r->SetFrmLoc({0, 0, 0});
    r->SetToLoc({10, 0, 0});
    selection.CurrentSelection.Reset();  // the selection changes; the record keeps its copy
    undo_last();
    expect_near(location(green), {g0[0] - 10, g0[1], g0[2]});
    expect_near(location(blue), {b0[0] - 10, b0[1], b0[2]});
    expect_near(camera_at(camera), {c0[0] - 10, c0[1], c0[2]});
    expect_near(light_at(light), {l0[0] - 10, l0[1], l0[2]});
    // The shared centre is set to the stored place, not shifted along with the members: the from
    // place after an undo, the to place after a redo.
    expect_near(sel.SelObjsAvgCenter, {0, 0, 0});
    redo_last();
    expect_near(location(green), g0);
    expect_near(sel.SelObjsAvgCenter, {10, 0, 0});
    expect_near(track_point(1), t0);
}

// A quarter turn about Y: groups, cameras and lights turn right-handed, points, polygons and
// tracks turn x toward z. Undo brings each back.
TEST_F(RecordsTest, AQuarterTurnAboutYTurnsEachTargetInItsOwnSense) {
    struct Case {
        const char *name;
        Vec3 expected;
    };
    // All three start at (100, 0, 0). A right-handed quarter turn about Y gives z = -x sin 90 =
    // -100; the opposite sense gives z = 100.
    const Case cases[] = {{"group", {0, 0, -100}}, {"points", {0, 0, 100}}, {"track", {0, 0, 100}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        std::uint32_t corner = 0;
        Vec3 before{};
        auto read = [&] { return name == "track" ? track_point(1) : xyz(corner); };
        if (name == "track") {
            // The two points average to the origin, so a turn about the track's middle carries
            // point 1 from (100, 0, 0) to (0, 0, 100) with no offset to account for.
            const double pts[] = {-100, 0, 0, 100, 0, 0};
            track = engine::track_create("line", false, pts, 2);
            edit_track(false);
            auto *r = push<ActionRotate>(3, record);
            r->SetRotatedEntity(kEntityTrack, track);
            r->AddRotation(90, 1);
        } else {
            // A point on the x axis of the red cube's centre: (100, 0, 0) from a corner moved there.
            corner = red_corner();
            set_xyz(corner, {100, 0, 0});
            if (name == "group") {
                select(kEntityGroup, red);
                Vec3 origin{0, 0, 0};
                // The group turns about its reference point, so that is put at the origin to make
                // the expected numbers hold.
                engine::group_set_rotate_reference_point(red, origin.data());
                auto *r = push<ActionRotate>(3, record);
                r->SetRotatedEntity(kEntityGroup, red);
                r->AddRotation(90, 1);
            } else {
                edit_points(red, {corner});
                // With a single point selected the average centre is the point itself, and turning
                // it about itself would move nothing. The centre is therefore put at the origin
                // before the record is filled.
                sel.SelPtsAvgCenter = {0, 0, 0};
                auto *r = push<ActionRotateGrpPoints>(7, record);
                r->SetRotatedPtsParentGrp(red);
                r->SetRotatedPtsToCurrSelPts();
                r->AddRotation(90, 1);
            }
        }
        before = read();
        // Called on the object and not through the history: nothing has been undone yet, so the
        // history has no step to redo.
        record->object()->Redo();  // the record's forward turn
        expect_near(read(), c.expected, 1e-6);
        record->object()->Undo();
        expect_near(read(), before, 1e-6);
        undo.Reset();
    }
}

TEST_F(RecordsTest, RotationStepsUndoLastFirstAndRedoInOrder) {
    std::uint32_t corner = red_corner();
    select(kEntityGroup, red);
    Vec3 start = xyz(corner);
    auto *r = push<ActionRotate>(3, record);
    r->SetRotatedEntity(kEntityGroup, red);
    // Arguments are an angle in degrees and an axis index, 0 for x, 1 for y and 2 for z. Turns
    // about different axes do not commute, so the order in which steps are added is part of the
    // record.
    r->AddRotation(30, 2);
    r->AddRotation(15, 0);
    // The same two turns are done on the engine by hand, in the recorded order, so that the scene
    // matches the record before the undo.
    engine::group_rotate(red, 30, 0, 2);
    engine::group_rotate(red, 15, 0, 0);
    Vec3 done = xyz(corner);
    undo_last();
    expect_near(xyz(corner), start, 1e-6);  // -15 about x first, then -30 about z
    redo_last();
    expect_near(xyz(corner), done, 1e-6);
}

TEST_F(RecordsTest, ASeveralEntityRotationTurnsAboutItsRecordedCentreAndKeepsReferencePoints) {
    select_several({{camera}, {green, blue}, {light}, {}});
    Vec3 ref0{};
    // The members turn about a centre they share, yet the group's own reference point must read
    // the same afterwards, or later turns of this group alone would use the wrong pivot.
    engine::group_rotate_reference_point(green, ref0.data());
    Vec3 g0 = location(green), c0 = camera_at(camera);
    auto *r = push<ActionRotate>(3, record);
    r->SetRotatedEntity(kEntityMultiple, 0);
    r->AddRotation(90, 2);
    Vec3 centre = sel.SelObjsAvgCenter;
    sel.SelObjsAvgCenter = {999, 999, 999};  // a stale centre is not used
    record->object()->Redo();
    // The expected place is worked out apart from the record, by turning the old location about
    // the centre that was current when the record was filled.
    Vec3 expect = g0;
    maths::RotatePointAboutAxis(expect, 90, 2, centre);
    expect_near(location(green), expect, 1e-6);
    Vec3 ref{};
    engine::group_rotate_reference_point(green, ref.data());
    expect_near(ref, ref0, 1e-6);
    record->object()->Undo();
    expect_near(location(green), g0, 1e-6);
    expect_near(camera_at(camera), c0, 1e-6);
}

TEST_F(RecordsTest, AScaleRecordUndoesItsFactorsAndNeverDividesByZero) {
    struct Case {
        const char *name;
        bool applied;
        // A factor is the final size over the initial one, per axis, unless applied factors are
        // given. The last field is the size after the undo relative to the size before it.
        Vec3 ini, fnl, factors, undone;
    };
    // In the first case 4/2 and 2/4 give factors 2 and 0.5, undone as 0.5 and 2, while an axis of
    // size 0 counts as factor 1. A factor of 0, whether given or from 0/2, is undone as 1e6, the
    // inverse of 1e-6, so the result stays finite.
    const Case cases[] = {
        {"sizes", false, {2, 0, 4}, {4, 0, 2}, {}, {0.5, 1, 2}},
        {"applied", true, {}, {}, {2, 1, 0.5}, {0.5, 1, 2}},
        {"zero applied", true, {}, {}, {0, 1, 1}, {1e6, 1, 1}},
        {"zero size", false, {2, 2, 2}, {0, 2, 2}, {}, {1e6, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(kEntityGroup, red);
        Vec3 d0 = dims(red);
        auto *r = push<ActionScale>(4, record);
        r->SetScaledEntity(kEntityGroup, red);
        r->SetIniDim(c.ini);
        r->SetFnlDim(c.fnl);
        if (c.applied) r->SetScaleChng(c.factors);
        undo_last();
        Vec3 d = dims(red);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_TRUE(std::isfinite(d[k]));
            // The tolerance grows with the expected ratio: an absolute 1e-6 would be far too
            // strict for a ratio of 1e6.
            EXPECT_NEAR(d[k] / d0[k], c.undone[k], 1e-6 * c.undone[k]);
        }
        // Redo has to use the same replacement for a zero factor as undo did: 1e6 times 1e-6
        // returns the starting size, while a true 0 would flatten the group.
        redo_last();
        expect_near(dims(red), d0, 1e-6);
        undo.Reset();
    }
}

TEST_F(RecordsTest, AMirroringScaleKeepsTheGroupsFacesPointingOutwards) {
    select(kEntityGroup, red);
    std::uint32_t face = polygons_of(red).front();  // the face at x = 100, facing +x
    auto facing = [&] {
        double plane[4];
        engine::polygon_is_valid(face);
        engine::polygon_plane(face, plane);
        Vec3 c{};
        engine::polygon_center(face, c.data());
        // The sign test works because the cube is centred on the origin. A +x normal with the
        // face's centre at x = 100 gives a positive product, and so does a -x normal once the face
        // has been mirrored to x = -100.
        return plane[0] * c[0] + plane[1] * c[1] + plane[2] * c[2];  // > 0: faces away from the centre
    };
    ASSERT_GT(facing(), 0);
    // One negative factor reverses the winding of each face, which would turn the normals inwards
    // unless the corner order is flipped as well. The inverse of -1 is -1, so the undo is a mirror
    // too and needs the same flip.
    xform::scale_group(red, {-1, 1, 1});
    auto *r = push<ActionScale>(4, record);
    r->SetScaledEntity(kEntityGroup, red);
    r->SetScaleChng({-1, 1, 1});
    EXPECT_GT(facing(), 0);
    undo_last();
    EXPECT_GT(facing(), 0);
}

TEST_F(RecordsTest, RecordsOfOtherKindsDoNothing) {
    Vec3 g0 = location(red), c0 = camera_at(camera);
    for (int kind : {5, 2, 4}) {
        auto *r = push<ActionScale>(4, record);
        // Kind 2 is given the camera and the other kinds the red group, so each record names an
        // entity that really exists and the lack of effect comes from its kind.
        r->SetScaledEntity(kind, kind == 2 ? camera : red);
        r->SetIniDim({1, 1, 1});
        r->SetFnlDim({2, 2, 2});
        undo_last();
        redo_last();
    }
    auto *m = push<ActionMove>(2, record);
    m->SetMovedEntity(5, red);
    // Were this treated as a group move, the redo would leave the red group at (50, 0, 0), which
    // the location check below would catch.
    m->SetToLoc({50, 0, 0});
    undo_last();
    redo_last();
    expect_near(location(red), g0);
    expect_near(camera_at(camera), c0);
}

TEST_F(RecordsTest, PointRecordsWorkFromThePresentLocations) {
    std::vector<std::uint32_t> pts = points_of(green);
    edit_points(green, {pts[0], pts[1]});
    Vec3 p0 = xyz(pts[0]), p1 = xyz(pts[1]);
    auto *m = push<ActionMoveGrpPoints>(6, record);
    m->SetMovedPtsToCurrSelPts();
    // The from place has to be read before the points move and the to place after the centre is
    // computed again. Their difference, here (5, 0, 0), is the shift the record applies to each
    // point.
    m->SetFrmLoc(sel.SelPtsAvgCenter);
    xform::move_points(sel.SelPts, {5, 0, 0});
    ComputeSelPtsAvgCenter(sel);
    m->SetToLoc(sel.SelPtsAvgCenter);  // the end is set after the push
    undo_last();
    expect_near(xyz(pts[0]), p0);
    // Undo also brings the selection's centre back to the mean of the restored points.
    expect_near(sel.SelPtsAvgCenter, {(p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2, (p0[2] + p1[2]) / 2});
    redo_last();
    expect_near(xyz(pts[1]), {p1[0] + 5, p1[1], p1[2]});

    // Scale with a factor 1 on y: no point's y changes; the centre's point stays.
    undo.Reset();
    // Three points are chosen so that they lie around their centre at different distances; a lone
    // point would coincide with the centre and not react to a scale.
    edit_points(green, {pts[0], pts[1], pts[2]});
    Vec3 c = sel.SelPtsAvgCenter;
    std::vector<Vec3> before;
    for (std::uint32_t p : sel.SelPts) before.push_back(xyz(p));
    auto *s = push<ActionScaleGrpPoints>(8, record);
    s->SetScaledPtsToCurrSelPts();
    s->SetScaleChng({2, 1, 3});
    // Each coordinate goes to centre + factor * (coordinate - centre), so with factor 2 a point 10
    // from the centre along x ends 20 from it. The undo uses 1/2, 1 and 1/3 about the same centre.
    record->object()->Redo();
    for (std::size_t i = 0; i < before.size(); ++i) {
        Vec3 now = xyz(sel.SelPts[i]);
        EXPECT_NEAR(now[0], c[0] + 2 * (before[i][0] - c[0]), 1e-9);
        EXPECT_NEAR(now[1], before[i][1], 1e-12);
    }
    record->object()->Undo();
    for (std::size_t i = 0; i < before.size(); ++i) expect_near(xyz(sel.SelPts[i]), before[i]);
}

TEST_F(RecordsTest, PolygonRecordsMoveAWeldedSetAsOne) {
    std::vector<std::uint32_t> faces = polygons_of(red);
    edit_polygons(red, {faces[0]});  // the face x = 100: its four corners are shared by three faces each
    // A copy, so the checks below do not depend on what the selection holds later.
    const std::vector<WeldedSet> sets = sel.SelPolsWeldedSets.copy();
    ASSERT_EQ(sets.size(), 4u);
    // Each face has its own point at a corner, so a cube corner is a set of three points that must
    // stay together.
    for (const WeldedSet &set : sets) EXPECT_EQ(set.size(), 3u);
    // Pull one member of a set apart: the record puts the whole set where its first point goes.
    std::uint32_t stray = sets[0][2];
    set_xyz(stray, {7, 7, 7});
    auto *r = push<ActionRotateGrpPols>(11, record);
    r->SetRotatedPolsParentGrp(red);
    r->SetRotatedWeldedPtsToCurrWeldedPts();
    r->AddRotation(10, 0);
    r->AddRotation(20, 2);
    record->object()->Redo();
    for (const WeldedSet &set : sets)
        for (std::uint32_t p : set) expect_near(xyz(p), xyz(set.front()));
    record->object()->Undo();
    // The stray ends on the shared corner and not back at (7, 7, 7), because undo also places the
    // whole set by its first point.
    expect_near(xyz(stray), {100, 100, -100});

    // Another group selected in between: the record keeps its own sets.
    auto *m = push<ActionMoveGrpPols>(10, record);
    m->SetMovedWeldedPtsToCurrWeldedPts();
    m->SetFrmLoc({0, 0, 0});
    m->SetToLoc({0, 0, 10});
    // The current welded sets now belong to green. A record that looked them up at replay would
    // move green and leave the red corner at z = -100 instead of -110.
    edit_polygons(green, {polygons_of(green)[0]});
    undo_last();
    expect_near(xyz(stray), {100, 100, -110});
}

TEST_F(RecordsTest, AWeldUndoesEveryRecordedPointToItsOwnLocation) {
    std::vector<std::uint32_t> pts = points_of(green);
    std::vector<std::uint32_t> chosen{pts[0], pts[1], pts[2]};
    select(kEntityGroup, green);
    std::vector<Vec3> old;
    for (std::uint32_t p : chosen) old.push_back(xyz(p));
    auto *w = push<ActionWeldSelPts>(44, record);
    // This reads the locations from the engine at the time of the call, so it must come before the
    // points are moved, and SetNewLocs after. Both are given the same list, since old and new
    // places are matched by position in it.
    w->SetSelPtsAndOldLocs(chosen);
    for (std::uint32_t p : {pts[0], pts[1]}) set_xyz(p, {1, 2, 3});  // the third did not move
    w->SetNewLocs(chosen);
    // The first two points now share one place but came from different ones, so no common shift
    // could restore them; each needs its own stored location.
    undo_last();
    for (std::size_t i = 0; i < chosen.size(); ++i) expect_near(xyz(chosen[i]), old[i]);
    redo_last();
    expect_near(xyz(pts[1]), {1, 2, 3});
    expect_near(xyz(pts[2]), old[2]);
}

// The weld record reads its list in one engine call only when every point lives: a list with dead
// points is read point by point, so each dead point gives the box and the log line a read of it
// alone gives (a list read would name the first one's entry instead), and the live points still
// read right.
TEST_F(RecordsTest, AWeldRecordReadsAListWithDeadPointsAsEachPointAlone) {
    std::vector<std::uint32_t> faces = polygons_of(red), gone, live = points_of(green);
    // The ids are collected while the face still exists, because the chain of points cannot be
    // walked once the polygon is deleted.
    for (std::uint32_t pt = engine::polygon_first_point(faces[0]); pt; pt = engine::point_next(pt)) gone.push_back(pt);
    ASSERT_GE(gone.size(), 2u);
    // Dead points are placed between live ones, so a read that stopped at, or skipped, a dead
    // entry would give the later live points wrong values.
    std::vector<std::uint32_t> chosen{live[0], gone[0], live[1], gone[1], live[2]};
    select(kEntityGroup, green);
    engine::polygon_delete(faces[0]);
    // What reading each point alone shows and logs.
    boxes->clear();
    // Starts at zero because a read of a dead point writes nothing to its slot; zeros are
    // therefore what the record must hold for it.
    std::vector<Vec3> alone(chosen.size(), Vec3{});
    for (std::size_t i = 0; i < chosen.size(); ++i) engine::point_xyz(chosen[i], alone[i].data());
    std::vector<std::string> alone_boxes;
    for (const vxp::box_request &b : boxes->boxes()) alone_boxes.push_back(b.caption + "|" + b.text);
    // Kept as a string of its own, since later failing reads replace the engine's last error.
    const std::string alone_error = engine::last_error();
    ASSERT_EQ(alone_boxes.size(), 2u);

    auto shown = [&] {
        std::vector<std::string> out;
        for (const vxp::box_request &b : boxes->boxes()) out.push_back(b.caption + "|" + b.text);
        return out;
    };
    // The first pass fills the old locations of a new record and the second the new locations of
    // that same record; the expected boxes are the same, as the same two points are dead.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "new locations" : "old locations");
        if (pass) set_xyz(live[1], {1, 2, 3});
        // Entry 2 of the list is live[1], the point the second pass moves, so its expected value
        // is read afresh. The boxes are cleared after this, leaving only those of the record's own
        // reads.
        engine::point_xyz(live[1], alone[2].data());
        boxes->clear();
        auto *w = pass ? record->object_as<ActionWeldSelPts>() : push<ActionWeldSelPts>(44, record);
        if (pass) w->SetNewLocs(chosen);
        else w->SetSelPtsAndOldLocs(chosen);
        EXPECT_EQ(shown(), alone_boxes);
        EXPECT_EQ(engine::last_error(), alone_error);
        const std::vector<Vec3> &read = pass ? w->NewLocs : w->OldLocs;
        // Dead points keep their slot, so index i still means the same point in the list and in
        // the stored locations.
        ASSERT_EQ(read.size(), chosen.size());
        for (std::size_t i = 0; i < chosen.size(); ++i) EXPECT_EQ(read[i], alone[i]) << i;
    }
    EXPECT_EQ(alone[2], (Vec3{1, 2, 3}));
    EXPECT_EQ(alone[1], (Vec3{0, 0, 0}));
}

TEST_F(RecordsTest, TrackPointRecordsKeepTheirPointsAndCentres) {
    edit_track(true, {1, 2});
    Vec3 p1 = track_point(1), p2 = track_point(2), p0 = track_point(0);
    auto *m = push<ActionMoveTrkPts>(39, record);
    m->SetMovedTrkPtsToCurrSelTrkPts();
    m->SetFrmLoc(sel.SelTrackPtsAvgCenter);
    m->SetToLoc({sel.SelTrackPtsAvgCenter[0], sel.SelTrackPtsAvgCenter[1] + 4, sel.SelTrackPtsAvgCenter[2]});
    undo_last();
    expect_near(track_point(1), {p1[0], p1[1] - 4, p1[2]});
    redo_last();
    expect_near(track_point(1), p1);
    // The centre is computed from the points as they stand, not copied from the record: the undo
    // took them 4 down and the redo 4 up again, giving y = 50 and not the 54 of the stored to
    // place.
    expect_near(sel.SelTrackPtsAvgCenter, {100, 50, 0});

    // A rotation about y then z is undone about z first; with the selection changed since, the
    // record still turns its own points about its own centre.
    undo.Reset();
    auto *r = push<ActionRotateTrkPts>(40, record);
    r->SetRotatedTrkPtsToCurrSelTrkPts();
    r->AddRotation(30, 1);
    r->AddRotation(60, 2);
    record->object()->Redo();
    // Point 0 is not in the record, so an undo that used the present selection would turn it and
    // leave points 1 and 2 turned.
    sel.SelTrackPts = {0};
    ComputeSelTrackPtsAvgCenter(sel);
    record->object()->Undo();
    expect_near(track_point(1), p1, 1e-9);
    expect_near(track_point(2), p2, 1e-9);
    expect_near(track_point(0), p0);

    auto *s = push<ActionScaleTrkPts>(41, record);
    sel.SelTrackPts = {1, 2};
    // Assigning the list does not update the centre, and the record takes its centre from the
    // selection when it is filled on the next line.
    ComputeSelTrackPtsAvgCenter(sel);
    s->SetScaledTrkPtsToCurrSelPts();
    s->SetScaleChng({1, 3, 1});
    record->object()->Redo();
    EXPECT_NEAR(track_point(1)[0], p1[0], 1e-9);
    // The centre lies at y = 50, so a point 50 below it ends 150 below it, while a factor of 1
    // leaves x as it was.
    EXPECT_NEAR(track_point(1)[1], 50 + 3 * (p1[1] - 50), 1e-9);
    record->object()->Undo();
    expect_near(track_point(1), p1);
}

// A record outlives its entities: each case makes a record, takes away what it names (a group
// coming back under its name) and moves the selection on; Undo (checked) and Redo then work on
// what lives, silently.
TEST_F(RecordsTest, ARecordWhoseEntitiesAreGoneReplaysOnWhatLivesWithoutABox) {
    // A group of the name with one square at x = 300, as another command would make it again.
    auto remake = [&](const std::string &name) {
        std::uint32_t g = engine::group_create(name);
        engine::group_set_father(g, world.RootGroup);
        std::uint32_t p = engine::polygon_create();
        engine::polygon_set_group(p, g);
        for (Vec3 q : {Vec3{300, 0, 0}, Vec3{300, 20, 0}, Vec3{320, 20, 0}, Vec3{320, 0, 0}})
            engine::polygon_add_point(p, std::array<double, 6>{q[0], q[1], q[2], 0, 0, 100}.data());
        engine::add_polygon(p);
        return g;
    };
    std::uint32_t again = 0;  // the group made again
    std::uint32_t kept = 0;   // a point that stays
    Vec3 kept_at{};
    struct Case {
        const char *name;
        // The three run in this order, with the check between the undo and the redo.
        std::function<void()> record, take_away, check;
    };
    // The steps read the fixture's ids when they run. The list is built once, but the world is
    // loaded again for each case, so ids copied here would be out of date.
    const std::vector<Case> cases = {
        {"group move, the group made again",
         [&] {
             auto *r = push<ActionMove>(2, record);
             r->SetMovedEntity(kEntityGroup, green);
             r->SetFrmLoc({0, 0, 0});
             r->SetToLoc({10, 20, 30});
         },
         [&] {
             engine::group_delete_members(green);
             again = remake("green");
         },
         [&] {
             // The deleted group's id is of no use any more; the record reaches the new group
             // through the name and puts it at the stored from place.
             expect_near(location(again), {0, 0, 0});
             EXPECT_EQ(box_inits, (std::vector<std::uint32_t>{again}));
         }},
        {"several, one group made again, the camera and the light gone",
         [&] {
             select_several({{camera}, {green, blue}, {light}, {track}});
             auto *r = push<ActionMove>(2, record);
             r->SetMovedEntity(kEntityMultiple, 0);
             r->SetFrmLoc({0, 0, 0});
             r->SetToLoc({10, 0, 0});
         },
         [&] {
             engine::group_delete_members(blue);
             again = remake("blue");
             // The camera and the light leave their marker lists as well as the engine, so neither
             // side still offers an entity the other has lost.
             markers.CameraGrps.Remove(camera);
             engine::camera_delete(camera);
             markers.LightGrps.Remove(light);
             engine::light_delete(light);
         },
         [&] { EXPECT_NEAR(location(again)[0], 300, 1e-9); }},
        {"light turn, the light gone",
         [&] {
             auto *r = push<ActionRotate>(3, record);
             r->SetRotatedEntity(kEntityLight, light);
             r->AddRotation(30, 1);
         },
         [&] {
             markers.LightGrps.Remove(light);
             engine::light_delete(light);
         },
         [] {}},
        {"track scale, the track gone",
         [&] {
             edit_track(false);
             auto *r = push<ActionScale>(4, record);
             r->SetScaledEntity(kEntityTrack, track);
             r->SetScaleChng({2, 2, 2});
         },
         [&] { engine::track_delete(track); },
         [] {}},
        {"points, one of their polygons deleted",
         [&] {
             std::vector<std::uint32_t> faces = polygons_of(red);
             // One point is taken from each of two faces, so deleting the first face leaves the
             // record with one dead point and one that must still move by -5 along z.
             kept = engine::polygon_first_point(faces[1]);
             kept_at = xyz(kept);
             edit_points(red, {engine::polygon_first_point(faces[0]), kept});
             auto *r = push<ActionMoveGrpPoints>(6, record);
             r->SetMovedPtsToCurrSelPts();
             r->SetFrmLoc({0, 0, 0});
             r->SetToLoc({0, 0, 5});
         },
         [&] { engine::polygon_delete(polygons_of(red)[0]); },
         [&] { expect_near(xyz(kept), {kept_at[0], kept_at[1], kept_at[2] - 5}); }},
        {"polygon turn, the group made again",
         [&] {
             edit_polygons(green, {polygons_of(green)[0]});
             auto *r = push<ActionRotateGrpPols>(11, record);
             // The recorded points are dead by replay, but the parent group is stored separately,
             // so the group now carrying that name still gets its box refreshed.
             r->SetRotatedPolsParentGrp(green);
             r->SetRotatedWeldedPtsToCurrWeldedPts();
             r->AddRotation(30, 2);
         },
         [&] {
             engine::group_delete_members(green);
             again = remake("green");
         },
         [&] { EXPECT_EQ(box_inits, (std::vector<std::uint32_t>{again})); }},
        {"polygon move, the group gone",
         [&] { record_polygon_move(green); },
         [&] { engine::group_delete_members(green); },
         [] {}},
        {"point scale, the group gone",
         [&] {
             edit_points(green, {points_of(green)[0], points_of(green)[1]});
             auto *r = push<ActionScaleGrpPoints>(8, record);
             r->SetScaledPtsToCurrSelPts();
             r->SetScaleChng({2, 1, 1});
         },
         [&] { engine::group_delete_members(green); },
         [&] { EXPECT_TRUE(box_inits.empty()); }},
        {"track points, the track gone",
         [&] {
             edit_track(true, {1, 2});
             auto *r = push<ActionRotateTrkPts>(40, record);
             r->SetRotatedTrkPtsToCurrSelTrkPts();
             r->AddRotation(45, 2);
         },
         [&] { engine::track_delete(track); },
         [] {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case deleted entities, so each one starts from a freshly loaded world and
        // looks up or creates its entities again.
        ASSERT_TRUE(worlds->LoadWorld(fixture("views.wld")));
        red = engine::group_by_name("red");
        green = engine::group_by_name("green");
        blue = engine::group_by_name("blue");
        camera = engine::camera_create("scene");
        markers.CameraGrps.Add(camera);
        Vec3 light_at{0, 400, 0};
        light = engine::light_create("lamp", light_at.data());
        markers.LightGrps.Add(light, 0);
        const double points[] = {0, 0, 0, 100, 0, 0, 100, 100, 0};
        track = engine::track_create("path", false, points, 3);
        clear_selection();
        undo.Reset();
        box_inits.clear();
        boxes->clear();

        c.record();
        c.take_away();
        clear_selection();  // the selection moved on
        // Cleared once more right before the undo, so the check sees only the refreshes the undo
        // itself made.
        box_inits.clear();
        undo_last();
        c.check();
        redo_last();
        // The message is evaluated only when the expectation fails, which is when the list has a
        // first box to read.
        EXPECT_TRUE(boxes->boxes().empty()) << boxes->boxes().front().text;
    }
}

// The selection moved on to another kind of entity: the records of a group and of its points
// and polygons refresh their own group.
TEST_F(RecordsTest, RecordsRefreshTheirOwnGroupWhateverIsSelected) {
    struct Case {
        const char *name;
        std::function<void()> record;
    };
    const Case cases[] = {
        {"group turn",
         [&] {
             select(kEntityGroup, green);
             auto *r = push<ActionRotate>(3, record);
             r->SetRotatedEntity(kEntityGroup, green);
             r->AddRotation(30, 2);
         }},
        {"polygon move",
         [&] { record_polygon_move(green); }},
        {"polygon turn",
         [&] {
             edit_polygons(green, {polygons_of(green)[0]});
             // The builder returns a record already filled with its points and steps, so it is
             // pushed as it is instead of going through push.
             record = parts_rotation_record(tw, kPartsPolygons, green, {{30, 2}});
             undo.Push(record);
         }},
        {"point scale",
         [&] {
             edit_points(green, {points_of(green)[0]});
             record = parts_scale_record(tw, kPartsPoints, {2, 1, 1});
             undo.Push(record);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clear_selection();
        undo.Reset();
        c.record();
        // With a camera selected, a refresh that followed the selection would miss the green
        // group.
        select(kEntityCamera, camera);
        box_inits.clear();
        boxes->clear();
        undo_last();
        redo_last();
        EXPECT_EQ(box_inits, (std::vector<std::uint32_t>{green, green}));
        EXPECT_TRUE(boxes->boxes().empty()) << boxes->boxes().front().text;
    }
}

// A record is made by the factory of the history it goes on, bound to that history's world: a
// history whose factory knows no transforms makes the record without an object, and a world
// without a history makes none.
TEST_F(RecordsTest, ARecordIsMadeOnlyWithTheWorldItActsOn) {
    ActionUndoRedo_Stack other{5, menus};
    // The factory still returns a record for a code it does not know; only the object inside is
    // null, so callers have to test the object.
    EXPECT_EQ(other.Records.make(kActionMoveGrpPoints)->object(), nullptr);
    EXPECT_NE(undo.Records.make(kActionMoveGrpPoints)->object_as<ActionMoveGrpPoints>(), nullptr);
    // Removing the transforms changes what the factory makes from now on, so the same call that
    // gave an object on the line above now gives none.
    unregister_transform_records(undo.Records);
    EXPECT_EQ(undo.Records.make(kActionMoveGrpPoints)->object(), nullptr);
    // Built without a history, so it has no factory to ask, and make_record throws instead of
    // returning an empty record.
    TransformWorld alone{sel, markers.CameraGrps, markers.LightGrps, tool};
    EXPECT_THROW(alone.make_record(kActionMoveGrpPoints), RunError);
}

}  // namespace
}  // namespace braxel
