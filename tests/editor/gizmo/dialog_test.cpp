// The numeric transform dialog's logic: set-up, commits, step buttons, keys and the one record
// its closing leaves.
#include "gizmo_fixture.h"

#include "engine/gizmo_calls.h"
#include "gizmo/transform_parameters.h"
#include "prefs/preferences.h"

namespace braxel {
namespace {

using maths::Vec3;
using test::expect_near;

// Every test drives the form's own handlers directly. Box_Change sets a text, and Box_Commit,
// UpDown_Click or a button click applies it. Form_Unload then turns the net change into at most
// one undo record. The second argument of the box handlers picks the row: in move mode row 0 is
// the coordinate and row 1 an offset from it.
class DialogTest : public test::GizmoTest {
protected:
    // Preferences are reached through a global accessor and some tests change its steps, so the
    // defaults are restored on both sides of a test.
    DialogTest() { app_prefs() = Preferences{}; }
    ~DialogTest() override { app_prefs() = Preferences{}; }

    // The tool number is one above the form's mode, so mode 0 opens with tool 1. Both are set
    // before Form_Load runs. Tests call this repeatedly on the same form object.
    void open(int mode) {
        tool = mode + 1;
        form.TransformType = mode;
        form.Form_Load();
    }
    // Types into row 0 and commits that same axis; row 1 needs the two calls spelled out.
    void type(int mode, int axis, const std::string &text) {
        form.Box_Change(mode, 0, axis, text);
        form.Box_Commit(mode, 0, axis);
    }
    TransformParameters form{tw};
};

TEST_F(DialogTest, MoveSetUpShowsTheRoundedReferencePointAndTheStepsOfThePreferences) {
    select(kEntityGroup, green);
    Vec3 c{};
    engine::group_center_of_mass(green, c.data());
    // Only x is replaced. Its five decimals make the rounded text differ from the real position.
    Vec3 at{1.23456, c[1], c[2]};
    engine::group_set_location(green, at.data());
    app_prefs().MoveStep = 12.5;
    open(kTransformMove);
    EXPECT_EQ(form.Move[0].Text[0], "1.23");
    // The tip keeps the full precision that the text drops: 1.23456 against "1.23".
    EXPECT_NEAR(std::stod(form.Move[0].Tip[0]), 1.23456, 1e-12);
    EXPECT_EQ(form.Move[0].Tag[0], "1.23");
    EXPECT_EQ(form.Move[1].Text, (std::array<std::string, 3>{"0", "0", "0"}));
    EXPECT_EQ(form.cmdMoveCaption[2], "12.5");
    EXPECT_EQ(form.StepTip, "Press Back Space to invert sign");
    EXPECT_TRUE(form.ChangesEnabled);

    // Committing the box as shown moves the group onto the shown value.
    form.Box_Commit(kTransformMove, 0, 0);
    EXPECT_NEAR(location(green)[0], 1.23, 1e-9);
    // An up-down click adds exactly 1 to the shown coordinate and moves at once.
    form.UpDown_Click(kTransformMove, 0, 0, 1);
    EXPECT_EQ(form.Move[0].Text[0], "2.23");
    EXPECT_NEAR(location(green)[0], 2.23, 1e-9);
}

// An offset counts from the rounded number on display, not from the exact location. With x at
// 1.23456 the box shows 1.23, so an offset of 10 lands at 11.23 and not at 11.23456.
TEST_F(DialogTest, AnOffsetMovesFromTheShownValueWhenCommitted) {
    select(kEntityGroup, green);
    open(kTransformMove);
    double x0 = location(green)[0];
    std::string shown = form.Move[0].Text[0];
    form.UpDown_Click(kTransformMove, 1, 0, 1);
    form.UpDown_Click(kTransformMove, 1, 0, 1);
    EXPECT_EQ(form.Move[1].Text[0], "2");
    EXPECT_NEAR(location(green)[0], x0, 1e-12);  // the offset waits for its commit
    // This replaces the pending 2 from the clicks, so the commit moves by 10 and not by 12.
    form.Box_Change(kTransformMove, 1, 0, "10");
    form.Box_Commit(kTransformMove, 1, 0);
    EXPECT_NEAR(location(green)[0], std::stod(shown) + 10, 1e-9);
    // The offset box returns to 0 once applied, so a further commit does not add the same offset
    // again.
    EXPECT_EQ(form.Move[1].Text[0], "0");
    EXPECT_EQ(form.Move[0].Text[0], dialog_number(std::stod(shown) + 10));
}

// Covers a coordinate and an offset that do not parse. The location must stay exactly the same,
// hence the tolerance of 0, the rejected text stays in the box, and closing finds nothing to
// record.
TEST_F(DialogTest, TextThatIsNotANumberChangesNothing) {
    select(kEntityGroup, green);
    open(kTransformMove);
    Vec3 l0 = location(green);
    type(kTransformMove, 0, "abc");
    form.Box_Change(kTransformMove, 1, 1, "1,2,3");
    form.Box_Commit(kTransformMove, 1, 1);
    expect_near(location(green), l0, 0);
    EXPECT_EQ(form.Move[0].Text[0], "abc");
    form.Form_Unload();
    EXPECT_EQ(undo.count(), 0);
}

// Table-driven: each case selects a target, opens the dialog in one mode, optionally acts, and
// closes. The code expected depends on both the mode and the kind of selection. Where a record is
// expected, undoing it must bring back the positions read before opening.
TEST_F(DialogTest, ClosingWritesOneRecordByToolAndTarget) {
    struct Case {
        const char *name;
        std::function<void()> select;
        int mode;
        std::function<void()> act;  // empty: open and close at once
        int code;                   // 0: no record
    };
    // An empty std::function tests as false, which is how the loop knows to skip the action.
    auto none = std::function<void()>{};
    auto select_points = [&] { edit_points(red, {points_of(red)[0], points_of(red)[1]}); };
    auto select_polygons = [&] { edit_polygons(red, {polygons_of(red)[0]}); };
    auto select_track_points = [&] { edit_track(true, {1, 2}); };
    auto select_group = [&] { select(kEntityGroup, green); };
    auto select_several_ = [&] { select_several({{}, {green, blue}, {}, {}}); };
    const Case cases[] = {
        {"move points, none", select_points, 0, none, 0},
        {"move polygons, none", select_polygons, 0, none, 0},
        {"move track points, none", select_track_points, 0, none, 0},
        {"move group, none", select_group, 0, none, 0},
        {"move group", select_group, 0, [&] { form.cmdMove_Click(1); }, 2},
        {"move points", select_points, 0, [&] { form.cmdMove_Click(1); }, 6},
        {"move polygons", select_polygons, 0, [&] { form.cmdMove_Click(1); }, 10},
        {"move track points", select_track_points, 0, [&] { form.cmdMove_Click(1); }, 39},
        {"move back to the start", select_group, 0, [&] {
             // One step forward, a Backspace that flips the step's sign, and the same step back.
             // The net move is zero, so no record is expected although the group moved twice.
             form.cmdMove_Click(0);
             form.Form_KeyPress(8);
             form.cmdMove_Click(0);
         }, 0},
        {"rotate points, none", select_points, 1, none, 7},
        {"rotate polygons, none", select_polygons, 1, none, 11},
        {"rotate track points, none", select_track_points, 1, none, 40},
        {"rotate group, none", select_group, 1, none, 0},
        {"rotate several, none", select_several_, 1, none, 0},
        {"rotate group", select_group, 1, [&] { type(kTransformRotate, 2, "10"); }, 3},
        {"scale group, none", select_group, 2, none, 4},
        {"scale several, none", select_several_, 2, none, 4},
        {"scale points, none", select_points, 2, none, 0},
        {"scale points back to 1", select_points, 2, [&] {
             // Backspace turns the step into its reciprocal, so the default 2 is followed by 0.5.
             // The product is 1 again and no record is due.
             form.cmdScale_Click();
             form.Form_KeyPress(8);
             form.cmdScale_Click();
         }, 0},
        {"scale points", select_points, 2, [&] { type(kTransformScale, 0, "3"); }, 8},
        {"scale polygons", select_polygons, 2, [&] { type(kTransformScale, 1, "3"); }, 12},
        {"scale track points", select_track_points, 2, [&] { type(kTransformScale, 2, "3"); }, 41},
        // A 0 and then a half on one axis: the record divides by the product that was applied.
        {"scale points by 0, then a half", select_points, 2, [&] {
             // A 0 is applied as 0.000001, so the product after the half is 0.0000005. Undo has to
             // divide by that; a true 0 would flatten the axis and leave nothing to restore from.
             type(kTransformScale, 1, "0");
             type(kTransformScale, 1, "0.5");
         }, 8},
        {"scale polygons by 0, then a half", select_polygons, 2, [&] {
             // The same with a negative product, so undo must restore the side as well as the
             // size.
             type(kTransformScale, 1, "0");
             type(kTransformScale, 1, "-0.5");
         }, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Selection and history are emptied before the case selects its target, so the record
        // count below belongs to this case alone.
        clear_selection();
        undo.Reset();
        c.select();
        std::vector<Vec3> before;
        // Positions are read before the dialog opens, so they include nothing that loading or
        // closing it may do.
        for (std::uint32_t p : points_of(red)) before.push_back(xyz(p));
        Vec3 g0 = location(green);
        open(c.mode);
        if (c.act) c.act();
        form.Form_Unload();
        if (c.code == 0) {
            EXPECT_EQ(undo.count(), 0);
            continue;
        }
        // Records are numbered from 1. A failed ASSERT ends the whole test, so the cases after it
        // do not run.
        ASSERT_EQ(undo.count(), 1);
        EXPECT_EQ(undo.at(1)->ActionType, c.code);
        undo_last();
        // Points are fetched again and matched by index, so undo must also keep their order.
        std::vector<std::uint32_t> pts = points_of(red);
        for (std::size_t i = 0; i < pts.size(); ++i) expect_near(xyz(pts[i]), before[i], 1e-6);
        expect_near(location(green), g0, 1e-6);
    }
}

// Rotations pile up as a list of steps while the dialog is open, and closing packs them into one
// record that undoes them together.
TEST_F(DialogTest, RotateCommitsAppendTheirNonZeroAnglesAndResetTheBoxes) {
    select(kEntityGroup, green);
    open(kTransformRotate);
    EXPECT_EQ(form.Rotate[0].Text[0], "0.0");
    EXPECT_FALSE(form.Rotate[1].Enabled);
    EXPECT_TRUE(form.Rotate[0].Tag[1].empty());
    // Clicks step the pending angle from an empty value text; nothing turns before the commit.
    std::uint32_t corner = points_of(green).front();
    Vec3 c0 = xyz(corner);
    // Four clicks up and one down: 0 + 4 - 1 = 3.
    for (int d : {1, 1, 1, 1, -1}) form.UpDown_Click(kTransformRotate, 0, 1, d);
    EXPECT_EQ(form.Rotate[0].Text[1], "3");
    expect_near(xyz(corner), c0, 0);
    // Clears the pending 3 so that it does not join the steps counted below.
    form.Box_Change(kTransformRotate, 0, 1, "0");
    form.cmdRotate_Click(0);
    form.cmdRotate_Click(0);
    form.Box_Change(kTransformRotate, 0, 0, "x");  // not a number: that axis is skipped
    form.Box_Change(kTransformRotate, 0, 2, "10");
    form.Box_Commit(kTransformRotate, 0, 2);
    // Two button clicks give 45 twice about axis 0, and the commit adds only the 10 about axis 2:
    // "x" is not a number and the 0 on axis 1 is left out.
    ASSERT_EQ(form.NumOfRotations, 3);
    EXPECT_EQ(form.Rotations[0].Angle, 45);
    EXPECT_EQ(form.Rotations[1].Axis, 0);
    EXPECT_EQ(form.Rotations[2].Angle, 10);
    EXPECT_EQ(form.Rotations[2].Axis, 2);
    EXPECT_EQ(form.Rotate[0].Text, (std::array<std::string, 3>{"0", "0", "0"}));
    EXPECT_EQ(form.Rotate[1].Tag, (std::array<std::string, 3>{"0", "0", "0"}));
    form.Form_Unload();
    ASSERT_EQ(undo.count(), 1);
    auto *r = undo.at(1)->object_as<ActionRotate>();
    ASSERT_EQ(r->Steps.NumOfRotations(), 3);
    undo_last();
    expect_near(xyz(corner), c0, 1e-6);
    // A second opening starts afresh.
    open(kTransformRotate);
    EXPECT_EQ(form.NumOfRotations, 0);
    EXPECT_EQ(form.Rotate[0].Text[0], "0.0");
}

// Scale boxes hold factors relative to the current size, so they return to 1 after a commit while
// the running products keep the total since opening.
TEST_F(DialogTest, ScaleCommitsMultiplyTheProductsAndTreatZeroAsAMillionth) {
    select(kEntityGroup, green);
    open(kTransformScale);
    Vec3 d0 = dims(green);
    EXPECT_EQ(form.Scale[0].Text[0], "1");
    EXPECT_FALSE(form.Scale[1].Enabled);
    // A click steps by 0.1: three up give 1.3, then fifteen down give -0.2, passing zero into
    // mirroring factors. Only the text changes.
    for (int i = 0; i < 3; ++i) form.UpDown_Click(kTransformScale, 0, 1, 1);
    EXPECT_EQ(form.Scale[0].Text[1], "1.3");
    for (int i = 0; i < 15; ++i) form.UpDown_Click(kTransformScale, 0, 1, -1);
    EXPECT_EQ(form.Scale[0].Text[1], "-0.2");
    expect_near(dims(green), d0, 0);
    // Puts y back to 1, as the next commit takes the factors of all three boxes.
    form.Box_Change(kTransformScale, 0, 1, "1");

    type(kTransformScale, 0, "2");
    EXPECT_NEAR(dims(green)[0], 2 * d0[0], 1e-9);
    expect_near(form.PtsScaleChng, {2, 1, 1}, 0);
    expect_near(form.TrkPtsScaleChng, {2, 1, 1}, 0);
    EXPECT_EQ(form.Scale[0].Text, (std::array<std::string, 3>{"1", "1", "1"}));

    // An incomplete entry scales nothing and still resets the boxes.
    form.Box_Change(kTransformScale, 0, 0, "3");
    form.Box_Change(kTransformScale, 0, 1, "");
    form.Box_Commit(kTransformScale, 0, 0);
    EXPECT_NEAR(dims(green)[0], 2 * d0[0], 1e-9);
    EXPECT_EQ(form.Scale[0].Text[0], "1");

    type(kTransformScale, 2, "0");
    EXPECT_NEAR(form.PtsScaleChng[2], 0.000001, 1e-18);
    EXPECT_TRUE(std::isfinite(dims(green)[2]));
    form.Form_Unload();
    // One undo takes back both the doubling on x and the millionth on z.
    undo_last();
    expect_near(dims(green), d0, 1e-6);
}

// Dimensions come out positive even after a factor of -2, so they cannot show the sign. The stored
// factors and the restored positions of group and camera do.
TEST_F(DialogTest, AMirroringScaleOfSeveralEntitiesUndoesWithItsSign) {
    select_several({{camera}, {green, blue}, {light}, {}});
    Vec3 g0 = location(green), c0 = camera_at(camera), d0 = dims(green);
    open(kTransformScale);
    type(kTransformScale, 0, "-2");
    EXPECT_NEAR(dims(green)[0], 2 * d0[0], 1e-9);
    form.Form_Unload();
    auto *r = undo.at(1)->object_as<ActionScale>();
    expect_near(r->AppliedFactors, {-2, 1, 1}, 0);
    undo_last();
    expect_near(location(green), g0, 1e-6);
    expect_near(camera_at(camera), c0, 1e-6);
    expect_near(dims(green), d0, 1e-6);
}

// Inverting means the reciprocal for a scale step, 2 to 0.5, and the opposite sign for a move
// step, 100 to -100. Key 8 is Backspace and 27 is Esc.
TEST_F(DialogTest, BackspaceInvertsTheStepsAndEscCloses) {
    select(kEntityGroup, green);
    open(kTransformScale);
    form.Form_KeyPress(8);
    EXPECT_EQ(form.cmdScaleCaption, "0.5");
    form.Form_KeyPress(8);
    EXPECT_EQ(form.cmdScaleCaption, "2");
    open(kTransformMove);
    form.Form_KeyPress(8);
    EXPECT_EQ(form.cmdMoveCaption[0], "-100");
    int closes = 0;
    form.close = [&] { ++closes; };
    form.Form_KeyPress(27);
    EXPECT_EQ(closes, 1);
    // A step of 0 in scale mode cannot be inverted: reported, the caption stays.
    app_prefs().ScaleStep = 0;
    open(kTransformScale);
    form.Form_KeyPress(8);
    EXPECT_EQ(form.cmdScaleCaption, "0");
    EXPECT_NE(log_text().find("Form_KeyPress"), std::string::npos);
}

// The track is part of the selection, yet the button's step of 100 on x must reach only the two
// groups; the track point is compared exactly.
TEST_F(DialogTest, AMoveOfSeveralEntitiesLeavesTheirTrackAlone) {
    select_several({{}, {green, blue}, {}, {track}});
    Vec3 g0 = location(green), b0 = location(blue), t0 = track_point(0);
    open(kTransformMove);
    form.cmdMove_Click(0);
    expect_near(location(green), {g0[0] + 100, g0[1], g0[2]}, 1e-9);
    expect_near(location(blue), {b0[0] + 100, b0[1], b0[2]}, 1e-9);
    expect_near(track_point(0), t0, 0);
}

// The typed value is the target for the average of the three points, not for each of them.
// Committing 40 again therefore moves nothing, as the average is already there.
TEST_F(DialogTest, AMoveOfPointsLandsTheirCentreOnTheTypedValue) {
    std::vector<std::uint32_t> p = points_of(green);
    edit_points(green, {p[0], p[1], p[2]});
    open(kTransformMove);
    type(kTransformMove, 1, "40");
    EXPECT_NEAR(sel.SelPtsAvgCenter[1], 40, 1e-9);
    Vec3 after = xyz(p[0]);
    type(kTransformMove, 1, "40");
    expect_near(xyz(p[0]), after, 1e-9);
}

}  // namespace
}  // namespace braxel
