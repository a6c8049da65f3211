// The align dialog: placing from the starting locations for every option, the multiple selection
// with a turned camera, Ok's record and its undo and redo, Cancel and the close box.
#include "deform_fixture.h"

namespace braxel::test {
namespace {

using Box6 = std::array<double, 6>;

// Each test drives the dialog the way its form would: select the entities, open on a target, click
// options, then finish through Ok, Cancel or the close box. Positions are read back from the scene
// between clicks, because a click moves the selection at once and not only on Ok.
class AlignTest : public DeformTest {
protected:
    AlignTest() {
        align.close = [this] { ++closes; };
    }
    // The six values are the minimum X, Y, Z followed by the maximum X, Y, Z, so b[3] - b[0] is
    // the width on X.
    Box6 box(std::uint32_t group) {
        Box6 b{};
        engine::group_bounding_box(group, b.data());
        return b;
    }
    // The target has to be set before the load, and the tests make their selection before calling
    // this, so that loading sees both.
    void open_on(int type, std::uint32_t target) {
        align.SetTargetEntity(type, target);
        align.Form_Load();
    }
    AlignDialog align{dw};
    // Counts the calls of the dialog's close callback, which is how a test sees that the dialog
    // asked to be closed.
    int closes = 0;
};

TEST_F(AlignTest, EachReferencePairLandsTheGroupOnTheTargetPoint) {
    const Box6 r = box(red), g = box(green);
    // The expected values treat red's location as the middle of its box. With a width of 20 and a
    // green minimum of 100, minimum onto minimum gives 100 + 10 = 110, and maximum onto minimum
    // gives 100 - 10 = 90.
    const double half = (r[3] - r[0]) / 2;
    Vec3 gp{};
    engine::group_rotate_reference_point(green, gp.data());
    const Vec3 gc = location(green);
    struct Case {
        int current, target;
        double x;  // red's location on X afterwards
    } cases[] = {
        {kAlignMinimum, kAlignMinimum, g[0] + half}, {kAlignMinimum, kAlignMaximum, g[3] + half},
        {kAlignCenter, kAlignCenter, gc[0]},         {kAlignMaximum, kAlignMinimum, g[0] - half},
        {kAlignCenter, kAlignPivot, gp[0]},          {kAlignMaximum, kAlignMaximum, g[3] - half},
    };
    const Vec3 start = location(red);
    select(kEntityGroup, red);
    // Every round ends in Cancel, so each pair is tried from the same starting place and one
    // dialog object serves for all the openings.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " onto " + std::to_string(c.target));
        open_on(kEntityGroup, green);
        align.chkCoordinate_Click(0, true);
        align.opnTargetObj_Click(c.target);
        align.opnCurrObj_Click(c.current);
        Vec3 at = location(red);
        EXPECT_NEAR(at[0], c.x, 1e-7);
        EXPECT_NEAR(at[1], start[1], 1e-9);  // unticked axes keep their values
        EXPECT_NEAR(at[2], start[2], 1e-9);
        align.cmdCancel_Click();
        expect_near(location(red), start, 1e-9);
    }
    // Six previews that were all cancelled must leave nothing to undo.
    EXPECT_EQ(undo.count(), 0);
}

TEST_F(AlignTest, TheGroupAsItsOwnTargetMovesByItsWidthAndUntickingPutsTheAxisBack) {
    select(kEntityGroup, red);
    const Vec3 start = location(red);
    const Box6 r = box(red);
    open_on(kEntityGroup, red);
    align.chkCoordinate_Click(0, true);
    align.chkCoordinate_Click(1, true);
    align.opnCurrObj_Click(kAlignMinimum);
    // Putting the minimum onto the maximum of the same box shifts the group by one width: a box
    // from 0 to 20 goes to 20 to 40. Reading the box again on the second click would send it on to
    // 40 to 60.
    align.opnTargetObj_Click(kAlignMaximum);
    // The target box is the one of the moment the dialog opened: clicks never accumulate.
    align.opnTargetObj_Click(kAlignMaximum);
    expect_near(location(red), {start[0] + (r[3] - r[0]), start[1] + (r[4] - r[1]), start[2]});
    // Only X goes back to its start; Y stays ticked and must keep its shift.
    align.chkCoordinate_Click(0, false);
    expect_near(location(red), {start[0], start[1] + (r[4] - r[1]), start[2]});
}

TEST_F(AlignTest, PivotPointPutsTheMovedGroupsPivotOnTheTarget) {
    const Vec3 pivot{40, -20, 10};
    // A pivot away from the group's location makes the pivot option give a different result from
    // the centre option.
    engine::group_set_rotate_reference_point(red, pivot.data());
    const Vec3 start = location(red);
    select(kEntityGroup, red);
    open_on(kEntityCamera, camera);
    for (int i = 0; i < 3; ++i) align.chkCoordinate_Click(i, true);
    align.opnCurrObj_Click(kAlignPivot);
    const Vec3 cam = camera_at(camera);
    Vec3 moved{};
    engine::group_rotate_reference_point(red, moved.data());
    expect_near(moved, cam, 1e-6);
    // The pivot travels with the group, so its offset from the location stays the same. If the
    // location starts at X 10 with the pivot at 40, the offset is 30, and a camera at X 100 leaves
    // the location at 70.
    expect_near(location(red), {cam[0] - (pivot[0] - start[0]), cam[1] - (pivot[1] - start[1]), cam[2] - (pivot[2] - start[2])},
                1e-6);
}

TEST_F(AlignTest, ACameraTargetGivesItsLocationForCentreAndPivotAndItsMarkersCorners) {
    select(kEntityGroup, green);
    open_on(kEntityCamera, camera);
    const Box6 marker = box(markers.CameraGrps.GetCamGrp(camera));
    // No axis is ticked here: the four target points must already be filled in by opening the
    // dialog.
    expect_near(align.TargetCenter, camera_at(camera));
    expect_near(align.TargetPivot, camera_at(camera));
    expect_near(align.TargetMin, {marker[0], marker[1], marker[2]});
    expect_near(align.TargetMax, {marker[3], marker[4], marker[5]});
}

TEST_F(AlignTest, ASeveralSelectionWithATurnedCameraMeetsAtOnePointAndComesBackExactly) {
    markers.CameraGrps.Rotate(camera, 30, 2, false, 0, 0, 0);
    const Vec3 cam0 = camera_at(camera), light0 = light_at(light), red0 = location(red), green0 = location(green);
    // The lists are cameras, groups, lights and tracks, in that order.
    select_several({{camera}, {red, green}, {light}, {track}});
    open_on(kEntityGroup, blue);
    // No option is clicked, so this also checks the pair the dialog opens with. Each entity is
    // placed by itself and the spacing between them is not kept, which is why red and green end on
    // the same point.
    for (int i = 0; i < 3; ++i) align.chkCoordinate_Click(i, true);
    const Vec3 meet = location(blue);
    expect_near(location(red), meet);
    expect_near(location(green), meet);
    expect_near(camera_at(camera), meet);
    expect_near(light_at(light), meet);

    align.cmdCancel_Click();
    // The camera's own place, not its marker's box centre, is where it comes back to.
    expect_near(camera_at(camera), cam0, 1e-9);
    expect_near(light_at(light), light0, 1e-9);
    expect_near(location(red), red0, 1e-9);
    expect_near(location(green), green0, 1e-9);
    EXPECT_EQ(undo.count(), 0);
    EXPECT_EQ(closes, 1);

    // The second opening starts from the places Cancel restored, so the undo below can be compared
    // with the same saved values.
    open_on(kEntityGroup, blue);
    for (int i = 0; i < 3; ++i) align.chkCoordinate_Click(i, true);
    align.cmdOk_Click();
    ASSERT_EQ(undo.count(), 1);
    undo_last();
    expect_near(camera_at(camera), cam0, 1e-9);
    expect_near(light_at(light), light0, 1e-9);
    expect_near(location(red), red0, 1e-9);
    // The undo must also leave the multiple selection in place, not just the positions.
    EXPECT_EQ(selection.CurrentSelection.NumOfGrps, 2);
    EXPECT_EQ(selection.CurrentSelection.NumOfCams, 1);
    redo_last();
    expect_near(camera_at(camera), meet);
    expect_near(location(green), meet);
}

TEST_F(AlignTest, OkRecordsWhatTheSingleEntityBecameAndTheUndoPutsItBack) {
    struct Case {
        int type;
        std::uint32_t *entity;
    } cases[] = {{kEntityGroup, &red}, {kEntityCamera, &camera}, {kEntityLight, &light}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        std::uint32_t h = *c.entity;
        Vec3 before = AlignLocation(dw, c.type, h);
        select(c.type, h);
        open_on(kEntityGroup, blue);
        align.chkCoordinate_Click(2, true);
        align.opnTargetObj_Click(kAlignMaximum);
        // Taken while the dialog is still open, so the redo is held to exactly the position that
        // was previewed before Ok.
        Vec3 after = AlignLocation(dw, c.type, h);
        align.cmdOk_Click();
        undo_last();
        expect_near(AlignLocation(dw, c.type, h), before, 1e-9);
        redo_last();
        expect_near(AlignLocation(dw, c.type, h), after, 1e-9);
    }
    // One record for each Ok; undoing and redoing in every round must not add or drop any.
    EXPECT_EQ(undo.count(), 3);
}

TEST_F(AlignTest, NothingTickedOrATrackStillRecordsAndTheCloseBoxActsAsCancel) {
    select(kEntityTrack, track);
    open_on(kEntityGroup, blue);
    align.chkCoordinate_Click(0, true);
    // The track's own position is not checked, only that Ok makes a record for it.
    align.cmdOk_Click();
    EXPECT_EQ(undo.count(), 1);

    select(kEntityGroup, red);
    const Vec3 start = location(red);
    open_on(kEntityGroup, blue);
    align.cmdOk_Click();  // nothing ticked
    EXPECT_EQ(undo.count(), 2);
    expect_near(location(red), start);

    open_on(kEntityGroup, blue);
    align.chkCoordinate_Click(0, true);
    align.opnTargetObj_Click(kAlignMaximum);
    // Makes sure the preview really moved red; otherwise the restore after the close would pass
    // without proving anything.
    EXPECT_NE(location(red)[0], start[0]);
    align.Form_Unload();
    expect_near(location(red), start, 1e-9);
    EXPECT_EQ(undo.count(), 2);
    align.Form_Unload();  // a second close changes nothing
    EXPECT_EQ(undo.count(), 2);
}

}  // namespace
}  // namespace braxel::test
