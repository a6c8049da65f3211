// The transform gizmo: where it stands, what it draws, which axis is under the pointer, and
// replayed drags with the records they leave.
#include "drag_fixture.h"

#include "engine/gizmo_calls.h"
#include "engine/overlay_calls.h"

namespace braxel {
namespace {

using maths::Pixel;
using maths::Vec3;
using test::expect_near;

using test::GizmoDragTest;

TEST_F(GizmoDragTest, TheHitRegionIsAnEllipseAroundEachAxisLine) {
    gizmo.ScreenCenter = {100, 100};
    gizmo.ScreenAxisEnd = {Pixel{200, 100}, Pixel{100, 0}, Pixel{100, 100}};
    struct Case {
        Pixel at;
        int expected;
    };
    const Case cases[] = {
        {{150, 103}, 0},  // 3 pixels off the middle of a line 100 long
        {{150, 104}, 4},  // 4 off
        {{201, 100}, 4},  // 1 beyond the tip
        {{100, 50}, 1},
        {{100, 100}, 0},  // the centre lies on every line: X first
    };
    for (const Case &c : cases) {
        gizmo.MousePos = c.at;
        gizmo.UpdateTransformationPossible(false);
        EXPECT_EQ(gizmo.TransformationPossible, c.expected) << c.at[0] << ", " << c.at[1];
    }
    // A Z axis pointing at the camera: only its own pixel hits it.
    EXPECT_TRUE(gizmo.IsNearAxis(2, 0.2, {100, 100}));
    EXPECT_FALSE(gizmo.IsNearAxis(2, 0.2, {100, 101}));
    // A Z axis over the Y axis: Y before Z.
    gizmo.ScreenAxisEnd[2] = {100, 20};
    gizmo.MousePos = {100, 50};
    gizmo.UpdateTransformationPossible(false);
    EXPECT_EQ(gizmo.TransformationPossible, 1);
    EXPECT_TRUE(gizmo.IsNearAxis(2, 0.2, {100, 50}));
}

TEST_F(GizmoDragTest, ShiftGivesAllAxesOnlyToTheScaleToolOverAnAxis) {
    gizmo.ScreenCenter = {100, 100};
    gizmo.ScreenAxisEnd = {Pixel{200, 100}, Pixel{100, 0}, Pixel{100, 100}};
    struct Case {
        int tool;
        Pixel at;
        int expected;
    };
    for (const Case &c : {Case{3, {150, 100}, 3}, Case{1, {150, 100}, 0}, Case{2, {150, 100}, 0}, Case{3, {10, 10}, 4}}) {
        tool = c.tool;
        gizmo.MousePos = c.at;
        gizmo.UpdateTransformationPossible(true);
        EXPECT_EQ(gizmo.TransformationPossible, c.expected) << "tool " << c.tool;
    }
}

TEST_F(GizmoDragTest, TheGizmoStandsAtTheCentreOfWhatIsSelected) {
    Vec3 ref{10, 20, 30};
    engine::group_set_rotate_reference_point(red, ref.data());
    select(kEntityGroup, red);
    draw();
    expect_near(gizmo.GizmoCenter, ref);  // the rotate reference point, not the box centre
    EXPECT_GT(gizmo.GizmoSize, 0);
    EXPECT_EQ(engine::camera_current(), cam0());

    std::uint32_t corner = red_corner();
    edit_points(red, {corner});
    draw();
    expect_near(gizmo.GizmoCenter, xyz(corner));  // point editing wins over the selected group

    edit_track(false);
    sel.WorkspaceTab = 0;  // the drawing does not ask for the cameras tab
    draw();
    expect_near(gizmo.GizmoCenter, sel.TrackCenter);
}

TEST_F(GizmoDragTest, NothingIsDrawnAndNothingKeptWhenThereIsNothingToShow) {
    select(kEntityGroup, red);
    draw();
    const Vec3 centre = gizmo.GizmoCenter;
    const double size = gizmo.GizmoSize;
    const auto ends = gizmo.ScreenAxisEnd;
    tw.IsCamHidden = [](std::uint32_t) { return true; };
    tw.IsLightHidden = [](std::uint32_t) { return true; };
    std::vector<std::function<void()>> nothing{
        [&] { select(kEntityNone, 0); },
        [&] { select(kEntityCamera, camera); },
        [&] { select(kEntityLight, light); },
        [&] { edit_points(green, {}); },
        [&] {
            select(kEntityGroup, green);
            sel.WorkspaceTab = 1;
            sel.ObjText = message(5);  // texture editing
        },
        [&] {
            edit_track(true, {});
        },
        [&] { select(kEntityBackground, green); },
    };
    for (std::size_t i = 0; i < nothing.size(); ++i) {
        clear_selection();
        nothing[i]();
        draw();
        expect_near(gizmo.GizmoCenter, centre);
        EXPECT_EQ(gizmo.GizmoSize, size) << i;
        EXPECT_EQ(gizmo.ScreenAxisEnd, ends) << i;
        EXPECT_EQ(engine::camera_current(), cam0()) << i;
    }
}

TEST_F(GizmoDragTest, TheAxisUnderThePointerIsDrawnYellowOntoTheShownPicture) {
    select(kEntityGroup, red);
    views.UpdateCamerasSingle(0);
    auto colour_at = [&](const Pixel &p) {
        vxp::picture_view pv;
        EXPECT_TRUE(vxp::get_window_picture(vv.windows[0], pv));
        return static_cast<const std::uint16_t *>(pv.pixels)[p[1] * pv.stride_bytes / 2 + p[0]];
    };
    constexpr std::uint16_t kRed = 0xF800, kGreen = 0x07E0, kYellow = 0xFFE0;
    gizmo.TransformationPossible = 4;
    draw(true);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(colour_at(middle(0)), kRed);
    EXPECT_EQ(colour_at(middle(1)), kGreen);
    gizmo.TransformationPossible = 1;
    draw(true);
    EXPECT_EQ(colour_at(middle(0)), kRed);
    EXPECT_EQ(colour_at(middle(1)), kYellow);
}

TEST_F(GizmoDragTest, TheStatusReadoutFollowsTheToolAndTheDecimals) {
    struct Case {
        int tool, decimals;
        double moved, turned, factor;
        const char *expected;
    };
    const Case cases[] = {
        {1, 2, 12.3456, 0, 0, "Dist Moved: 12.35"},
        {1, 0, 2.5, 0, 0, "Dist Moved: 2"},
        {2, 1, 0, -30.06, 0, "Deg's Rotated: -30.1"},
        {3, 3, 0, 0, 1.0015, "Scale Factor: 1.002"},
        {0, 2, 5, 5, 5, "untouched"},
        {4, 2, 5, 5, 5, "untouched"},
    };
    for (const Case &c : cases) {
        status = "untouched";
        tool = c.tool;
        app_prefs().SignificantDecimals = c.decimals;
        gizmo.DistMoved = c.moved;
        gizmo.DegRotated = c.turned;
        gizmo.ScaleFactor = c.factor;
        gizmo.UpdateStatusbarTransformParams();
        EXPECT_EQ(status, c.expected);
    }
}

TEST_F(GizmoDragTest, OnePixelIsAFiftiethOfTheGizmoADegreeFractionOrAThousandth) {
    select(kEntityGroup, red);
    Vec3 ref{0, 0, 0};
    engine::group_set_rotate_reference_point(red, ref.data());
    draw();
    double size = gizmo.GizmoSize;
    Vec3 l0 = location(red);
    tool = 1;
    drag(0, {0, 1});
    EXPECT_NEAR(location(red)[0] - l0[0], size / 50, 1e-9);

    tool = 2;
    std::uint32_t corner = red_corner();
    Vec3 c0 = xyz(corner);
    drag(0, {0, 1});
    double turned = std::atan2(xyz(corner)[2], xyz(corner)[1]) - std::atan2(c0[2], c0[1]);
    EXPECT_NEAR(std::fabs(turned) * 180 / maths::kPi, 0.6, 1e-9);

    tool = 3;
    Vec3 d0 = dims(red);
    drag(0, {0, 1});
    EXPECT_NEAR(dims(red)[0] / d0[0], 1.001, 1e-9);
    EXPECT_NEAR(dims(red)[1], d0[1], 1e-9);
}

TEST_F(GizmoDragTest, AClickWithoutMotionLeavesTheRecordsOfAnEmptyDrag) {
    struct Case {
        const char *name;
        std::function<void()> select;
        int tool, code;  // 0: no record
    };
    const Case cases[] = {
        {"group move", [&] { select(kEntityGroup, red); }, 1, 2},
        {"points move", [&] { edit_points(red, {red_corner()}); }, 1, 6},
        {"polygons move", [&] { edit_polygons(red, {polygons_of(red)[0]}); }, 1, 10},
        {"track points move", [&] { edit_track(true, {1}); }, 1, 39},
        {"group rotate", [&] { select(kEntityGroup, red); }, 2, 3},
        {"points scale", [&] { edit_points(red, {red_corner()}); }, 3, 0},
        {"track points scale", [&] { edit_track(true, {1, 2}); }, 3, 0},
        {"group scale", [&] { select(kEntityGroup, red); }, 3, 4},
        {"empty several scale", [&] { select_several({{camera}, {}, {}, {}}); }, 3, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clear_selection();
        undo.Reset();
        c.select();
        tool = c.tool;
        std::vector<double> before = snapshot();
        drag(0, {});
        expect_same(snapshot(), before, 1e-12);
        if (c.code == 0) {
            EXPECT_EQ(undo.count(), 0);
            continue;
        }
        ASSERT_EQ(undo.count(), 1);
        UndoRecord r = undo.at(1);
        EXPECT_EQ(r->ActionType, c.code);
        if (auto *m = r->object_as<ActionMove>()) expect_near(m->FrmLoc, m->ToLoc, 0);
        if (auto *m = r->object_as<ActionScale>()) expect_near(m->IniDim, m->FnlDim, 0);
        if (auto *m = r->object_as<ActionRotate>()) {
            ASSERT_EQ(m->Steps.NumOfRotations(), 1);
            EXPECT_EQ(m->Steps.Rotations[0].Angle, 0);
        }
        r->object()->Undo();
        r->object()->Redo();
        expect_same(snapshot(), before, 1e-9);
    }
}

// A row per tool and target: a drag changes the world, leaves one record of the right code, and
// Undo and Redo of that record go back and forth between the two states.
TEST_F(GizmoDragTest, ReplayedDragsLeaveRecordsThatUndoThemExactly) {
    struct Target {
        const char *name;
        std::function<void()> select;
        int codes[3];  // move, rotate, scale
    };
    const Target targets[] = {
        {"group", [&] { select(kEntityGroup, green); }, {2, 3, 4}},
        {"several", [&] { select_several({{camera}, {green, blue}, {light}, {track}}); }, {2, 3, 4}},
        {"camera", [&] { select(kEntityCamera, camera); }, {2, 3, 0}},
        {"light", [&] { select(kEntityLight, light); }, {2, 3, 0}},
        {"points", [&] {
             std::vector<std::uint32_t> p = points_of(red);
             edit_points(red, {p[0], p[1], p[5]});
         }, {6, 7, 8}},
        {"polygons", [&] { edit_polygons(red, {polygons_of(red)[0], polygons_of(red)[2]}); }, {10, 11, 12}},
        {"track", [&] { edit_track(false); }, {2, 3, 4}},
        {"track points", [&] { edit_track(true, {1, 3}); }, {39, 40, 41}},
        // Outside the track's edit context the steps leave it, and nothing is recorded.
        {"track on another tab",
         [&] {
             edit_track(false);
             sel.WorkspaceTab = 0;
         },
         {0, 0, 0}},
    };
    for (const Target &t : targets) {
        for (int mode = 1; mode <= 3; ++mode) {
            for (int axis : {0, 1}) {
                SCOPED_TRACE(std::string(t.name) + " tool " + std::to_string(mode) + " axis " + std::to_string(axis));
                clear_selection();
                undo.Reset();
                t.select();
                tool = mode;
                std::vector<double> before = snapshot();
                drag(axis, {0, 3, 9, 6, 14});
                std::vector<double> after = snapshot();
                int code = t.codes[mode - 1];
                if (code == 0) {
                    EXPECT_EQ(undo.count(), 0);
                    expect_same(after, before, 0);
                    continue;
                }
                ASSERT_EQ(undo.count(), 1);
                EXPECT_EQ(undo.at(1)->ActionType, code);
                bool changed = false;
                for (std::size_t i = 0; i < before.size(); ++i) changed = changed || std::fabs(before[i] - after[i]) > 1e-6;
                EXPECT_TRUE(changed);
                undo_last();
                expect_same(snapshot(), before);
                redo_last();
                expect_same(snapshot(), after);
            }
        }
    }
}

// A drag is one transaction: nothing is on the history while the button is down, and the record
// the press opened goes on it, completed, when the button comes up.
TEST_F(GizmoDragTest, ADragPushesItsRecordWhenTheButtonComesUp) {
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        undo.Reset();
        select(kEntityGroup, green);
        tool = mode;
        draw();
        pointer(middle(0), 0);
        press();
        pointer(along(0, 0), 1);
        pointer(along(0, 6), 1);
        EXPECT_EQ(undo.count(), 0);
        UndoRecord opened = gizmo.open_record();
        EXPECT_EQ(opened != nullptr, mode != 2);  // a rotation's record is made at the release
        release();
        ASSERT_EQ(undo.count(), 1);
        if (opened) { EXPECT_EQ(undo.at(1), opened); }
        EXPECT_EQ(gizmo.open_record(), nullptr);
    }
}

TEST_F(GizmoDragTest, ADragKeepsTheToolOfItsPressAndCompletesItsOwnRecord) {
    select(kEntityGroup, green);
    tool = 1;
    std::vector<double> before = snapshot();
    Vec3 l0 = location(green);
    // Shift+2 mid-drag switches the tool: the drag still moves and its release ends the move.
    drag(0, {0, 5, 10}, [&](int step) {
        if (step == 1) tool = 2;
    });
    ASSERT_EQ(undo.count(), 1);
    auto *m = undo.at(1)->object_as<ActionMove>();
    ASSERT_NE(m, nullptr);
    expect_near(m->FrmLoc, l0);
    expect_near(m->ToLoc, location(green));
    EXPECT_GT(location(green)[0], l0[0]);
    undo_last();
    expect_same(snapshot(), before);
}

TEST_F(GizmoDragTest, ARecordHoldsOnlyTheStepsOfItsOwnDrag) {
    // A rotate drag after the light was let go turns nothing and records nothing.
    select(kEntityLight, light);
    draw();
    select(kEntityNone, 0);
    tool = 2;
    drag(1, {0, 5, 10});
    ASSERT_EQ(undo.count(), 0);
    select(kEntityGroup, green);
    std::vector<double> before = snapshot();
    drag(0, {0, 4});
    ASSERT_EQ(undo.count(), 1);
    undo_last();
    expect_same(snapshot(), before);
}

TEST_F(GizmoDragTest, JumpingOffTheScreenEdgeMovesNothing) {
    select(kEntityGroup, green);
    tool = 2;
    draw();
    // A screen of 1024 x 768 with the viewport's picture at (30, 20) on it.
    std::vector<Pixel> warps;
    surface.window_origin = [](int) { return Pixel{30, 20}; };
    surface.screen_size = [] { return Pixel{1024, 768}; };
    surface.move_pointer = [&](const Pixel &to) {
        warps.push_back(to);
        return true;
    };
    std::uint32_t corner = points_of(green).front();
    pointer(middle(0), 0);
    press();
    pointer(middle(0), 1);
    Vec3 c0 = xyz(corner);
    Pixel near_bottom{middle(0)[0], 768 - 5 - 20};  // within 10 pixels of the screen's bottom edge
    pointer(near_bottom, 1);
    ASSERT_EQ(warps.size(), 1u);
    EXPECT_EQ(warps[0], (Pixel{middle(0)[0] + 30, 11}));
    expect_near(xyz(corner), c0, 0);
    pointer({middle(0)[0], 11 - 20}, 1);  // the first move after the jump only measures
    expect_near(xyz(corner), c0, 0);
    release();
}

TEST_F(GizmoDragTest, AHandleStaysTheSameWhileTheLeftButtonIsDown) {
    select(kEntityGroup, green);
    tool = 1;
    draw();
    pointer(middle(0), 0);
    EXPECT_EQ(gizmo.TransformationPossible, 0);
    press();
    pointer(middle(1), 1);
    EXPECT_EQ(gizmo.TransformationPossible, 0);
    release();
    pointer(middle(1), 0);
    EXPECT_EQ(gizmo.TransformationPossible, 1);
}

TEST_F(GizmoDragTest, APressAwayFromTheAxesOrWithoutASizeMovesNothing) {
    select(kEntityGroup, green);
    tool = 1;
    draw();
    std::vector<double> before = snapshot();
    pointer({5, 5}, 0);
    EXPECT_EQ(gizmo.TransformationPossible, 4);
    press();
    pointer({40, 5}, 1);
    pointer({80, 5}, 1);
    release();
    EXPECT_EQ(undo.count(), 0);
    expect_same(snapshot(), before, 0);

    // A gizmo that never measured its size (no drawing yet) takes no step.
    TransformGizmo fresh{tw, surface};
    fresh.ScreenAxisEnd = {Pixel{100, 0}, Pixel{0, 100}, Pixel{0, 0}};
    fresh.MousePos = {50, 0};
    fresh.UpdateTransformationPossible(false);
    fresh.MouseDown(at({0, 0}, 1), tool);
    for (int x : {50, 60, 70}) fresh.MouseMove(at({x, 0}, 1));
    fresh.MouseUp(at({0, 0}, 1));
    expect_same(snapshot(), before, 0);
}

// The light panel follows the selected light while the lights tab shows: every turning step, the
// release of a move or a turn, and the move record's Undo and Redo; never on another tab.
TEST_F(GizmoDragTest, TheLightPanelFollowsTheLightWhileItsTabShows) {
    std::vector<std::uint32_t> filled;
    tw.LightMoved = [&filled](std::uint32_t l) { filled.push_back(l); };
    struct Case {
        int tab, tool;
        bool steps;         // a fill for each turning step besides the release
        int release, undo;  // fills at the release, and by the record's Undo and Redo
    };
    const Case cases[] = {
        {5, 1, false, 1, 2}, {5, 2, true, 1, 0}, {5, 3, false, 0, 0},
        {0, 1, false, 0, 0}, {0, 2, false, 0, 0}, {2, 1, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("tab " + std::to_string(c.tab) + " tool " + std::to_string(c.tool));
        clear_selection();
        undo.Reset();
        select(kEntityLight, light);
        sel.WorkspaceTab = c.tab;
        tool = c.tool;
        filled.clear();
        draw();
        views.PicBoxFocused = 0;
        views.picWindow_MouseMove(0, 0, 0, static_cast<float>(middle(0)[0]), static_cast<float>(middle(0)[1]));
        views.picWindow_MouseDown(0, 1, 0, 0, 0);
        for (int step : {3, 9, 14}) {
            Pixel p = along(0, step);
            views.picWindow_MouseMove(0, 1, 0, static_cast<float>(p[0]), static_cast<float>(p[1]));
        }
        std::size_t before_release = filled.size();
        views.picWindow_MouseUp(0, 1, 0, 0, 0);
        // The first move after the press only takes the start point: two steps turn.
        EXPECT_EQ(before_release, c.steps ? 2u : 0u);
        EXPECT_EQ(filled.size() - before_release, static_cast<std::size_t>(c.release));
        std::size_t after_release = filled.size();
        if (undo.count() == 1) {
            undo_last();
            redo_last();
        }
        EXPECT_EQ(filled.size() - after_release, static_cast<std::size_t>(c.undo));
        for (std::uint32_t l : filled) EXPECT_EQ(l, light);
    }
    // Another kind selected: the release fills nothing.
    filled.clear();
    clear_selection();
    select(kEntityGroup, green);
    sel.WorkspaceTab = 5;
    tool = 2;
    drag(0, {3, 9});
    EXPECT_TRUE(filled.empty());
}

// Points dragged apart in the point context and brought back by Undo (or sent off again by Redo)
// while the polygons are edited: the welded sets follow, so a polygon drag then moves a corner
// with the corners that stand on it again, and leaves behind a corner that stands elsewhere.
TEST_F(GizmoDragTest, UndoAndRedoOfAPointDragRebuildTheWeldedSets) {
    const std::vector<std::uint32_t> faces = polygons_of(red);
    const std::uint32_t corner = red_corner();  // a corner of faces[0], shared with two other faces
    std::uint32_t other_face = 0, partner = 0;
    for (std::size_t f = 1; f < faces.size() && !partner; ++f)
        for (std::uint32_t pt = engine::polygon_first_point(faces[f]); pt && !partner; pt = engine::point_next(pt))
            if (xyz(pt) == xyz(corner)) other_face = faces[f], partner = pt;
    ASSERT_NE(partner, 0u);
    const std::uint32_t far_corner = points_of(red)[2];  // the corner across faces[0]
    // A move (the sets weld exactly equal places: a turn and its Undo may leave a last bit).
    for (bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redone" : "undone");
        undo.Reset();
        const Vec3 home = xyz(corner);
        tool = 1;
        edit_points(red, {corner, far_corner});
        drag(0, {4, 12, 20});
        ASSERT_EQ(undo.count(), 1);
        const Vec3 moved = xyz(corner);
        ASSERT_GT(std::fabs(moved[0] - home[0]) + std::fabs(moved[1] - home[1]) + std::fabs(moved[2] - home[2]), 1e-3);
        edit_polygons(red, {other_face});  // the sets built while the corner stands apart
        undo_last();
        EXPECT_EQ(xyz(corner), home);
        if (redo) redo_last();
        const Vec3 apart = xyz(corner);
        undo.Reset();
        tool = 1;
        drag(1, {4, 12, 20});
        EXPECT_GT(std::fabs(xyz(partner)[1] - home[1]), 1e-3);
        if (redo) expect_near(xyz(corner), apart);  // not welded to the dragged face
        else expect_near(xyz(corner), xyz(partner));  // dragged with its face
        undo_last();
        expect_near(xyz(partner), home);
        if (redo) {  // the corner home again
            edit_points(red, {corner});
            set_xyz(corner, home);
        }
    }
}

}  // namespace
}  // namespace braxel
