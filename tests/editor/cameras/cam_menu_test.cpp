// The cameras tree's menu: the items offered, New with its default names, Delete.
#include <gtest/gtest.h>

#include "editor/cameras/cameras_fixture.h"
#include "locale/locale_resources.h"

namespace braxel::test {
namespace {

class CamMenuTest : public CamerasTest {
protected:
    void SetUp() override {
        c1 = cam("Front");
        t1 = track("Loop");
        b1 = background("Sky");
        refill();
    }
    // The items shown, in the menu's order: New, Delete, Save Current, Hide, Unhide, Hide All, Show All.
    std::string shown_for(const std::string &key) {
        tree->nodes().select(key);
        menu->mnuCamTrkBkMenu_HideObsoleteItems();
        std::string out;
        for (const char *item : {"New", "Delete", "SaveCurrent", "Hide", "Unhide", "HideAll", "ShowAll"})
            out += menu_view->item_visible(std::string("mnuCamTrkBkMenu") + item) ? "1" : "0";
        return out;
    }
    std::uint32_t c1 = 0, t1 = 0, b1 = 0;
};

TEST_F(CamMenuTest, ItemsFollowTheSelectedNode) {
    EXPECT_EQ(shown_for("CAMERA"), "1000011");
    EXPECT_EQ(shown_for("TRACK"), "1000000");
    EXPECT_EQ(shown_for("BACKGROUND"), "1000000");
    EXPECT_EQ(shown_for(cam_tree_key(2, c1)), "0111000");
    tree->CamHide(c1, true);
    EXPECT_EQ(shown_for(cam_tree_key(2, c1)), "0110100");
    EXPECT_TRUE(tree->IsCamHidden(c1));
    EXPECT_EQ(shown_for(cam_tree_key(3, t1)), "0100000");
    EXPECT_EQ(shown_for(cam_tree_key(5, b1)), "0100000");
    // The hidden test raises for a camera without a node.
    EXPECT_THROW(tree->IsCamHidden(c1 + 1000), RunError);
}

TEST_F(CamMenuTest, DefaultNamesTakeTheFirstFreeCounterByEachKindsLookUp) {
    cam("Camera01");
    cam("Camera03");
    EXPECT_EQ(menu->GetNewCamName(), "Camera02");
    // Camera and track look-ups ignore case, the background look-up does not.
    track("track01");
    EXPECT_EQ(menu->GetNewTrkName(), "Track02");
    background("background01");
    EXPECT_EQ(menu->GetNewBkName(), "Background01");
    for (int i = 1; i <= 99; ++i) cam("Camera" + ZeroPadNumber(i, 2));
    EXPECT_EQ(menu->GetNewCamName(), "Camera100");
}

TEST_F(CamMenuTest, NewCameraIsSelectedRecordedAndItsNameStaysTakenAfterDelete) {
    click("CAMERA");
    std::int32_t records = history().count();
    menu->mnuCamTrkBkMenuNew_Click();
    std::uint32_t made = engine::camera_by_name("Camera01");
    ASSERT_NE(made, 0u);
    EXPECT_EQ(engine::camera_save_flag(made), 1);
    EXPECT_EQ(children("CAMERA").back(), cam_tree_key(2, made));
    EXPECT_EQ(tree->nodes().selected(), cam_tree_key(2, made));
    EXPECT_TRUE(marker_enabled(made));
    EXPECT_EQ(pair(), std::make_pair(2, made));
    EXPECT_EQ(history().count(), records + 1);
    menu->mnuCamTrkBkMenuDelete_Click();
    click("CAMERA");
    menu->mnuCamTrkBkMenuNew_Click();
    std::uint32_t second = pair().second;
    EXPECT_EQ(engine::entity_name(second), "Camera02");
    // Undoing the creation takes the camera out; redo brings it back selected.
    undo_step();
    EXPECT_FALSE(tree->HasNode(2, second));
    EXPECT_EQ(engine::camera_save_flag(second), 0);
    EXPECT_FALSE(marker_enabled(second));
    redo_step();
    EXPECT_TRUE(tree->HasNode(2, second));
    EXPECT_TRUE(marker_enabled(second));
    EXPECT_EQ(pair(), std::make_pair(2, second));
}

TEST_F(CamMenuTest, NewBackgroundFromAChosenBitmapOrNothing) {
    click("BACKGROUND");
    std::int32_t records = history().count();
    std::size_t nodes = tree->nodes().size();
    // Cancelled: nothing.
    menu->mnuCamTrkBkMenuNew_Click();
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_EQ(tree->nodes().size(), nodes);
    EXPECT_EQ(history().count(), records);
    // A file that does not load: nothing, and the message.
    chooser.answers = {"/no/such/picture.bmp"};
    boxes->clear();
    menu->mnuCamTrkBkMenuNew_Click();
    EXPECT_EQ(tree->nodes().size(), nodes);
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text, message(109));
    EXPECT_EQ(history().count(), records);
    // A bitmap: the new background with its settings, drawn, selected, recorded.
    chooser.answers = {bitmap()};
    menu->mnuCamTrkBkMenuNew_Click();
    std::uint32_t made = engine::background_by_name("Background01");
    ASSERT_NE(made, 0u);
    EXPECT_EQ(engine::background_bottom(made), -5500.0);
    EXPECT_EQ(engine::background_bottom_intensity(made), 0.0);
    EXPECT_EQ(engine::background_distance(made), 30000.0);
    EXPECT_EQ(engine::background_intensity_step(made), 0.3);
    EXPECT_EQ(engine::background_current(), made);
    EXPECT_EQ(pair(), std::make_pair(5, made));
    EXPECT_EQ(history().count(), records + 1);
    // Clicking its node shows those values.
    click("BACKGROUND");
    click(5, made);
    EXPECT_EQ(bkg_view->texts[BkgField::Bottom], "-5500");
    EXPECT_EQ(bkg_view->texts[BkgField::BottomInt], "0");
    EXPECT_EQ(bkg_view->texts[BkgField::Dist], "30000");
    EXPECT_EQ(bkg_view->texts[BkgField::IntStp], "0.3");
}

TEST_F(CamMenuTest, NewTrackShowsTheTrackDialogThenStartsCustomDrawingWhileItsModeIsOn) {
    int dialogs = 0, starts = 0;
    bool custom = false;
    menu->ShowCreateTrackDialog = [&] { ++dialogs; };
    menu->CustomTrackMode = [&] { return custom; };
    menu->StartCustomTrack = [&] { ++starts; };
    click("TRACK");
    menu->mnuCamTrkBkMenuNew_Click();
    custom = true;
    menu->mnuCamTrkBkMenuNew_Click();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(starts, 1);
}

TEST_F(CamMenuTest, DeleteTakesTheEntityOfTheNodesKeyAndRecordsTheSelectionFirst) {
    // Two cameras and two backgrounds of one name: the one chosen goes.
    std::uint32_t twin = cam("Front");
    std::uint32_t sky2 = background("Sky");
    engine::background_set_name(sky2, "Sky");
    refill();
    std::uint32_t g = group("G");
    sel().CurrSelEntityType = kEntityGroup;
    sel().CurrSelEntityHandle = g;
    struct Case {
        int type;
        std::uint32_t handle;
    };
    const Case cases[] = {{2, c1}, {5, b1}, {3, t1}};
    for (const Case &c : cases) {
        std::int32_t records = history().count();
        tree->nodes().select(cam_tree_key(c.type, c.handle));
        menu->mnuCamTrkBkMenuDelete_Click();
        EXPECT_FALSE(tree->HasNode(c.type, c.handle)) << c.type;
        // The selection record, then the deletion.
        EXPECT_EQ(history().count(), records + 2) << c.type;
        EXPECT_EQ(pair().first, 0);
        EXPECT_EQ(prev().first, 0);
    }
    EXPECT_TRUE(tree->HasNode(2, twin));
    EXPECT_TRUE(tree->HasNode(5, sky2));
    EXPECT_EQ(engine::camera_save_flag(c1), 0);
    EXPECT_EQ(engine::camera_save_flag(twin), 1);
    EXPECT_FALSE(marker_enabled(c1));
    EXPECT_EQ(engine::background_current(), 0u);
    // Deleting the camera already selected records only the deletion.
    click(2, twin);
    std::int32_t records = history().count();
    tree->nodes().select(cam_tree_key(2, twin));
    menu->mnuCamTrkBkMenuDelete_Click();
    EXPECT_EQ(history().count(), records + 1);
    // The first undo brings the camera back selected, the second the group before it.
    undo_step();
    EXPECT_EQ(pair(), std::make_pair(2, twin));
    EXPECT_EQ(errors_reported(), 0);
}

TEST_F(CamMenuTest, TheEditorsDeleteRunsTheMenusDeleteForCamerasTracksAndBackgrounds) {
    click(3, t1);
    ctx.part<GroupDeletes>()->DeleteSelected();
    EXPECT_FALSE(tree->HasNode(3, t1));
    EXPECT_EQ(tree->nodes().selected(), "TRACK");
}

}  // namespace
}  // namespace braxel::test
