// Deleting and restoring cameras, tracks and backgrounds through the records, and what the end of
// a record's life destroys.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/cameras/cameras_fixture.h"
#include "files/world_files.h"

namespace braxel::test {
namespace {

// Starts from two cameras, a track and two backgrounds, deletes some of them and compares what the
// engine, the tree, the markers and the selection report afterwards. A deletion first only clears
// the entity's save flag and takes its node out, so undo can bring both back; the entity itself
// can be freed only once its record leaves the history. The template argument goes to the base
// fixture as the history length: 20 leaves room to step back and forth, while 3 lets a few extra
// records push a deletion out.
template <int History>
class CamDeletesTestOf : public CamerasTest {
protected:
    CamDeletesTestOf() : CamerasTest(History) {}
    // The refill comes after all five entities are made, so the tree is filled from the complete
    // set and remove() can select their nodes by key.
    void SetUp() override {
        c1 = cam("Front");
        c2 = cam("Back");
        t1 = track("Loop");
        b1 = background("Sky");
        b2 = background("Dusk");
        refill();
    }
    // The menu handler takes no argument, so the node has to be selected first to name its target.
    // The type is 2 for a camera, 3 for a track and 5 for a background.
    void remove(int type, std::uint32_t h) {
        tree->nodes().select(cam_tree_key(type, h));
        menu->mnuCamTrkBkMenuDelete_Click();
    }
    std::uint32_t c1 = 0, c2 = 0, t1 = 0, b1 = 0, b2 = 0;
};
using CamDeletesTest = CamDeletesTestOf<20>;
using ShortHistoryTest = CamDeletesTestOf<3>;

TEST_F(CamDeletesTest, UndoAndRedoOfADeletionForEachKind) {
    struct Case {
        int type;
        std::uint32_t handle;
        const char *root;
    };
    const Case cases[] = {{2, c1, "CAMERA"}, {3, t1, "TRACK"}, {5, b1, "BACKGROUND"}};
    for (const Case &c : cases) {
        std::uint32_t h = c.handle;
        // Asks the engine anew at every call: 1 means the entity will be saved, 0 that it stands
        // deleted.
        auto saved = [&] {
            return c.type == 2 ? engine::camera_save_flag(h) : c.type == 3 ? engine::track_save_flag(h) : engine::background_save_flag(h);
        };
        click(c.type, h);
        // The order is kept as well as the names, so the comparison after the undo also catches a
        // node put back in the wrong place.
        const std::vector<std::string> before = children(c.root);
        remove(c.type, h);
        EXPECT_EQ(saved(), 0) << c.type;
        EXPECT_FALSE(tree->HasNode(c.type, h));
        // Undo: the node is back in its place under its root, and the entity is selected.
        undo_step();
        EXPECT_EQ(saved(), 1) << c.type;
        EXPECT_EQ(children(c.root), before) << c.type;
        EXPECT_EQ(pair(), std::make_pair(c.type, h)) << c.type;
        redo_step();
        EXPECT_EQ(saved(), 0) << c.type;
        EXPECT_FALSE(tree->HasNode(c.type, h));
        EXPECT_EQ(pair().first, 0);
        // Leaves the entity restored, so the next kind starts with everything present and the
        // marker of c1 can be checked after the loop.
        undo_step();
    }
    EXPECT_TRUE(marker_enabled(c1));
    EXPECT_EQ(errors_reported(), 0);
}

// Delete and Undo put a node back where it stood among its siblings: first, middle or last, and
// two nodes side by side taken out in turn come back, last taken first, in their places.
TEST_F(CamDeletesTest, AnUndoneDeletionPutsTheNodeBackInItsPlace) {
    // With "Loop" from SetUp this makes three tracks, enough for a first, a middle and a last
    // node.
    track("Path");
    track("Ring");
    refill();
    const std::vector<std::string> before = children("TRACK");
    ASSERT_EQ(before.size(), 3u);
    auto take = [&](const std::string &key) {
        std::uint32_t h = tree->HandleOfKey(key);
        click(3, h);
        remove(3, h);
        EXPECT_FALSE(tree->HasNode(3, h)) << key;
    };
    // Counts nodes instead of steps, because selection records lie among the deletions. The limit
    // of 8 ends the loop if a node does not come back.
    auto undo_until_back = [&] {
        for (int i = 0; i < 8 && children("TRACK").size() < before.size(); ++i) undo_step();
    };
    for (const std::string &key : before) {
        take(key);
        undo_until_back();
        EXPECT_EQ(children("TRACK"), before) << key;
    }
    // With nodes 0, 1, 2, taking 0 and then 1 leaves only 2. Undo puts 1 back ahead of 2, then 0
    // ahead of both; each place holds only for the siblings present when that node was taken.
    take(before[0]);
    take(before[1]);
    undo_until_back();
    EXPECT_EQ(children("TRACK"), before);
    EXPECT_EQ(errors_reported(), 0);
}

TEST_F(CamDeletesTest, AHiddenCameraComesBackShown) {
    // The tree and the marker are hidden by separate calls, so both are set here and both are
    // checked after the undo.
    tree->CamHide(c1, true);
    markers.CameraGrps.HideUnhide(c1, 1);
    remove(2, c1);
    undo_step();
    EXPECT_TRUE(marker_enabled(c1));
    EXPECT_EQ(tree->nodes().at(cam_tree_key(2, c1)).image, "Cam");
}

TEST_F(CamDeletesTest, DeletingABackgroundTurnsTheSkyOffAndRestoringMakesItCurrentAndFillsItsPanel) {
    click(5, b2);
    EXPECT_EQ(engine::background_current(), b2);
    // The background deleted is not the one made current above, yet none is current afterwards,
    // and the undo makes b1 current rather than b2.
    remove(5, b1);
    EXPECT_EQ(engine::background_current(), 0u);
    // Spoils the panel's text, so "Sky" can only appear below if the undo fills the panel again.
    bkg_view->texts[BkgField::Name] = "stale";
    undo_step();
    EXPECT_EQ(engine::background_current(), b1);
    EXPECT_EQ(bkg_view->texts[BkgField::Name], "Sky");
    EXPECT_FALSE(bkg_view->bolds[BkgField::Name]);
}

TEST_F(CamDeletesTest, DeletingATrackEmptiesItsPointsAndLeavesTheRootSelected) {
    int resets = 0;
    ctx.part<CamParts>()->ResetTrackPoints = [&] { ++resets; };
    click(3, t1);
    // Zeroed after the click, so that only calls made during the deletion are counted.
    resets = 0;
    remove(3, t1);
    EXPECT_EQ(tree->nodes().selected(), "TRACK");
    EXPECT_GE(resets, 1);
    undo_step();
    EXPECT_EQ(tree->nodes().selected(), cam_tree_key(3, t1));
}

TEST_F(CamDeletesTest, AFakeDeletedEntityIsNotSaved) {
    remove(2, c1);
    remove(3, t1);
    remove(5, b1);
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    std::string file = std::string(TEST_OUTPUT_DIR) + "/cameras_saved.wld";
    ASSERT_EQ(engine::save(file, root, kWorldSaveFlags), 0) << engine::last_error();
    // Loads the saved file back and looks the entities up by name; a lookup that finds nothing
    // gives 0.
    ASSERT_TRUE(worlds->LoadWorld(file));
    EXPECT_EQ(engine::camera_by_name("Front"), 0u);
    EXPECT_NE(engine::camera_by_name("Back"), 0u);
    EXPECT_EQ(engine::track_by_name("Loop"), 0u);
    EXPECT_EQ(engine::background_by_name("Sky"), 0u);
    EXPECT_NE(engine::background_by_name("Dusk"), 0u);
}

TEST_F(CamDeletesTest, ARefilledTreeListsDeletedTracksAndBackgroundsAndTheirRecordsStillWork) {
    remove(2, c1);
    remove(3, t1);
    remove(5, b1);
    // The refill leaves out the deleted camera but lists the track and the background again, so
    // two of the three undone deletions find their node already there.
    refill();
    EXPECT_FALSE(tree->HasNode(2, c1));
    EXPECT_TRUE(tree->HasNode(3, t1));
    EXPECT_TRUE(tree->HasNode(5, b1));
    // Undo meets nodes already there: no error, flags and markers right, one node each.
    for (int i = 0; i < 6; ++i) undo_step();  // each delete came with its selection record
    EXPECT_EQ(errors_reported(), 0);
    EXPECT_EQ(engine::camera_save_flag(c1), 1);
    EXPECT_TRUE(marker_enabled(c1));
    EXPECT_EQ(children("BACKGROUND").size(), 2u);
}

TEST_F(CamDeletesTest, ARecordLeavingTheHistoryFreesOnlyWhatStillStandsDeleted) {
    remove(3, t1);
    refill();  // the track is listed and saved again
    // Ending the records is the point where a deletion would free its track; this one is listed
    // and saved again, so it has to survive.
    history().Reset();
    EXPECT_TRUE(engine::is_track(t1));
    EXPECT_TRUE(tree->HasNode(3, t1));
}

TEST_F(ShortHistoryTest, AReleasedDeletionFreesTheCameraAndWhatChasedOrFollowedItForgetsIt) {
    std::uint32_t g = group("G");
    engine::camera_set_name_to_chase(c2, "Front");
    engine::group_set_name_to_chase(g, "Front");
    engine::group_set_track_name(g, "Loop");
    engine::camera_set_track(c2, t1);
    // Both links must hold before the deletion, or the zeros expected at the end would prove
    // nothing. The group was given only the name "Loop", which the engine resolves to t1.
    ASSERT_EQ(engine::camera_track(c2), t1);
    ASSERT_EQ(engine::group_track(g), t1);
    remove(2, c1);
    remove(3, t1);
    remove(5, b1);
    // Three further records drop the deletions.
    for (int i = 0; i < 3; ++i) push_other();
    EXPECT_FALSE(engine::is_camera(c1));
    // The camera's marker group goes with the camera.
    EXPECT_EQ(markers.CameraGrps.GetCamGrp(c1), 0u);
    EXPECT_FALSE(engine::is_track(t1));
    EXPECT_EQ(engine::camera_name_to_chase(c2), "");
    EXPECT_EQ(engine::group_chased_name(g), "");
    EXPECT_EQ(engine::camera_track(c2), 0u);
    EXPECT_EQ(engine::group_track(g), 0u);
    EXPECT_EQ(engine::group_track_name(g), "") << "no group keeps the name of a freed track";
    // A background is never freed: it stays, unsaved and not drawn.
    EXPECT_TRUE(engine::is_background(b1));
    EXPECT_EQ(engine::background_save_flag(b1), 0);
    EXPECT_EQ(engine::background_current(), 0u);
    EXPECT_EQ(errors_reported(), 0);
}

TEST_F(ShortHistoryTest, AnUndoneDeletionLeavingTheHistoryFreesNothingAndAnUndoneCreationFreesIt) {
    remove(2, c1);
    undo_step();
    undo_step();  // the selection record
    // A new record after an undo drops the undone ones. The deletion among them no longer stands,
    // so dropping it must leave the camera alive.
    push_other();
    for (int i = 0; i < 3; ++i) push_other();
    EXPECT_TRUE(engine::is_camera(c1));
    click("CAMERA");
    menu->mnuCamTrkBkMenuNew_Click();
    // The new camera is the selected entity, so its handle is read before the undo changes the
    // selection.
    std::uint32_t made = pair().second;
    undo_step();
    // Drops the undone creation, and with it the camera that nothing can bring back any more.
    push_other();
    EXPECT_FALSE(engine::is_camera(made));
}

TEST_F(CamDeletesTest, TheMultipleDeleteTakesCamerasOutOfTheTreeToo) {
    std::size_t listed = children("CAMERA").size();
    // Builds a multiple selection by hand: the previous selection is noted before the current one
    // is overwritten, and the selection change is announced only when both handles and the type
    // are set.
    sel().SetPrevSelEntityToCurrSelEntity();
    sel().CurrentSelection.Reset();
    sel().CurrentSelection.AddCamHandles(c1);
    sel().CurrentSelection.AddCamHandles(c2);
    sel().CurrSelEntityType = kEntityMultiple;
    select->ThingsToDoOnSelectedEntityChange();
    ctx.part<GroupDeletes>()->DeleteSelected();
    EXPECT_EQ(children("CAMERA").size(), listed - 2);
    EXPECT_FALSE(tree->HasNode(2, c1) || tree->HasNode(2, c2));
    // One step restores both cameras, so the multiple delete is undone as a whole.
    undo_step();
    EXPECT_EQ(children("CAMERA").size(), listed);
    EXPECT_TRUE(marker_enabled(c1) && marker_enabled(c2));
}

}  // namespace
}  // namespace braxel::test
