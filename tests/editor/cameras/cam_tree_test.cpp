// The cameras tree: its filling from the engine, clicks by node and button, collapsing, label edits.
#include <gtest/gtest.h>

#include "editor/cameras/cameras_fixture.h"
#include "engine/world_engine.h"
#include "locale/locale_resources.h"

namespace braxel::test {
namespace {

class CamTreeTest : public CamerasTest {
protected:
    void SetUp() override {
        c1 = cam("Front");
        c2 = cam("Back");
        deleted = cam("Gone", 0);
        t1 = track("Loop");
        t2 = track("Path");
        engine::track_set_save_flag(t2, 0);
        b1 = background("Sky");
        engine::background_set_save_flag(b1, 0);
        refill();
    }
    std::uint32_t c1 = 0, c2 = 0, deleted = 0, t1 = 0, t2 = 0, b1 = 0;
};

TEST_F(CamTreeTest, FillingListsSavedCamerasAndEveryTrackAndBackgroundWithMarkersForEveryCamera) {
    EXPECT_EQ(tree->nodes().top_level(), (std::vector<std::string>{"CAMERA", "TRACK", "BACKGROUND"}));
    // The cameras saved with the world (its own camera too), in the engine's order.
    std::vector<std::string> saved;
    for (std::uint32_t c = engine::camera_first(); c; c = engine::camera_next(c))
        if (engine::camera_save_flag(c) == 1) saved.push_back(cam_tree_key(2, c));
    EXPECT_EQ(children("CAMERA"), saved);
    EXPECT_TRUE(tree->HasNode(2, c1) && tree->HasNode(2, c2));
    EXPECT_EQ(children("TRACK").size(), 2u);
    EXPECT_EQ(children("BACKGROUND"), (std::vector<std::string>{cam_tree_key(5, b1)}));
    EXPECT_EQ(label(2, c1), "Front");
    EXPECT_EQ(tree->nodes().at("CAMERA").text, message(22));
    EXPECT_EQ(tree->nodes().at("CAMERA").image, "Folder");
    EXPECT_EQ(tree->nodes().at(cam_tree_key(2, c1)).image, "Cam");
    EXPECT_EQ(tree->nodes().at(cam_tree_key(3, t1)).image, "Track");
    // Every track and background is saved again, a camera whose flag is 0 gets a hidden marker.
    EXPECT_EQ(engine::track_save_flag(t2), 1);
    EXPECT_EQ(engine::background_save_flag(b1), 1);
    EXPECT_FALSE(tree->HasNode(2, deleted));
    EXPECT_TRUE(marker_enabled(c1));
    EXPECT_NE(markers.CameraGrps.GetCamGrp(deleted), 0u);
    EXPECT_FALSE(marker_enabled(deleted));
    // The viewports' own cameras made after the fill have no marker; a refill makes none twice.
    int markers_before = markers.CameraGrps.TotalCamGrps();
    refill();
    EXPECT_EQ(markers.CameraGrps.TotalCamGrps(), markers_before);
    // The world going leaves the three roots of a reset, in its own order.
    worlds->CloseWorld();
    EXPECT_EQ(tree->nodes().top_level(), (std::vector<std::string>{"CAMERA", "BACKGROUND", "TRACK"}));
    EXPECT_EQ(tree->nodes().size(), 3u);
}

TEST_F(CamTreeTest, AnAddedWorldRefillsTheTreeWithFreshMarkersAndLaterMarkersStillWork) {
    // The engine loads an added world beside the current one, whose camera markers stand then.
    std::uint32_t g = engine::add_world(fixture("views.wld"), "", {0, 0, 0});
    ASSERT_NE(g, 0u);
    engine::group_set_father(g, root);
    refill();
    EXPECT_TRUE(marker_enabled(c1));
    click("CAMERA");
    menu->mnuCamTrkBkMenuNew_Click();
    EXPECT_TRUE(marker_enabled(pair().second));
    EXPECT_EQ(errors_reported(), 0);
}

TEST_F(CamTreeTest, ClicksSelectByTheLastPressedButtonAndRecordBeforeTheFollowUp) {
    struct Case {
        const char *what;
        int button;
        int kind;  // 0 root "CAMERA"
        bool selects;
    };
    const Case cases[] = {
        {"left on a camera", 1, 2, true},  {"right on a camera", 2, 2, false}, {"middle on a track", 4, 3, false},
        {"left on a track", 1, 3, true},   {"left on a background", 1, 5, true},
    };
    for (const Case &c : cases) {
        sel().CurrSelEntityType = 0;
        std::uint32_t h = c.kind == 2 ? c1 : c.kind == 3 ? t1 : b1;
        std::int32_t records = history().count();
        click(c.kind, h, c.button);
        EXPECT_EQ(pair(), (c.selects ? std::make_pair(c.kind, h) : std::make_pair(0, pair().second))) << c.what;
        EXPECT_EQ(history().count(), records + (c.selects ? 1 : 0)) << c.what;
    }
    // The background clicked is drawn; its panel filled without bold fields.
    EXPECT_EQ(engine::background_current(), b1);
    EXPECT_EQ(bkg_view->texts[BkgField::Name], "Sky");
    EXPECT_FALSE(bkg_view->bolds[BkgField::Dist]);
    // A click on the selected entity's node changes nothing, records nothing.
    std::int32_t records = history().count();
    click(5, b1);
    EXPECT_EQ(history().count(), records);
    // A camera click makes the focused viewport look through it.
    click(2, c2);
    EXPECT_EQ(vv.label_tip(views.PicBoxFocused), "Back");
    EXPECT_EQ(vv.labels.at(static_cast<std::size_t>(views.PicBoxFocused)), message(17));
    // Undo goes back to the background.
    undo_step();
    EXPECT_EQ(pair(), std::make_pair(5, b1));
}

TEST_F(CamTreeTest, KeyboardMovesAfterARightPressSelectNothingUntilTheNextLeftPress) {
    click(2, c1, 2);
    // The keyboard moves the selection: the node is clicked with the last pressed button.
    tree->nodes().select(cam_tree_key(2, c2));
    tree->NodeClick(cam_tree_key(2, c2));
    EXPECT_EQ(pair().first, 0);
    tree->MouseDown(1);
    tree->NodeClick(cam_tree_key(2, c2));
    EXPECT_EQ(pair(), std::make_pair(2, c2));
    // Before any press on the tree nothing selects.
    tree->CamTrackBKMouseButton = 0;
    tree->NodeClick(cam_tree_key(3, t1));
    EXPECT_EQ(pair(), std::make_pair(2, c2));
}

TEST_F(CamTreeTest, ARootClickOrCollapseClearsTheSelectionWithoutARecord) {
    click(3, t1);
    std::int32_t records = history().count();
    tree->MouseDown(1);
    tree->Collapse("TRACK");
    EXPECT_EQ(pair(), std::make_pair(0, t1));
    EXPECT_EQ(prev(), std::make_pair(3, t1));
    EXPECT_EQ(tree->nodes().at("TRACK").image, "Folder");
    EXPECT_EQ(history().count(), records);
    tree->Expand("TRACK");
    EXPECT_EQ(tree->nodes().at("TRACK").image, "FolderOpen");
}

TEST_F(CamTreeTest, ANodeWhoseTextFindsNothingSelectsTheEntityOfItsKey) {
    engine::background_set_name(b1, "");
    refill();
    click(5, b1);
    EXPECT_EQ(pair(), std::make_pair(5, b1));
    // Two cameras of one name: a click selects the one the engine finds first.
    engine::camera_set_name(c1, "Back");
    click(2, c1);
    EXPECT_EQ(pair().second, engine::camera_by_name("Back"));
}

TEST_F(CamTreeTest, LabelEditsRenameWithARecordAndRefuseOnlyAnEmptyText) {
    struct Case {
        const char *typed;
        bool cancel;
        const char *label;
    };
    const Case cases[] = {{"", true, "Loop"}, {"  Ring ", false, "Ring"}, {"Ring2", false, "Ring2"}};
    const std::string key = cam_tree_key(3, t1);
    for (const Case &c : cases) {
        tree->nodes().select(key);
        std::int32_t records = history().count();
        CamTree::LabelEditResult r = tree->AfterLabelEdit(c.typed);
        EXPECT_EQ(r.cancel, c.cancel) << c.typed;
        EXPECT_EQ(label(3, t1), c.label) << c.typed;
        EXPECT_EQ(engine::entity_name(t1), c.label) << c.typed;
        EXPECT_EQ(history().count(), records + (c.cancel ? 0 : 1)) << c.typed;
    }
    undo_step();
    EXPECT_EQ(label(3, t1), "Ring");
    EXPECT_EQ(engine::entity_name(t1), "Ring");
    redo_step();
    EXPECT_EQ(label(3, t1), "Ring2");
    // A root keeps its key as its label, with no record.
    tree->nodes().select("CAMERA");
    std::int32_t records = history().count();
    EXPECT_EQ(tree->AfterLabelEdit("Cams").label, "CAMERA");
    EXPECT_EQ(history().count(), records);
    // The rename of a camera and a background goes through the same record.
    tree->nodes().select(cam_tree_key(5, b1));
    tree->AfterLabelEdit("Night");
    tree->nodes().select(cam_tree_key(2, c1));
    tree->AfterLabelEdit("Left");
    undo_step();
    undo_step();
    EXPECT_EQ(engine::entity_name(b1), "Sky");
    EXPECT_EQ(label(2, c1), "Front");
    EXPECT_EQ(errors_reported(), 0);
}

TEST_F(CamTreeTest, F2EditsTheSelectedLabelAndTheRightButtonOffersTheMenu) {
    int popups = 0;
    tree->PopupMenu = [&] { ++popups; };
    tree->nodes().select(cam_tree_key(2, c1));
    tree->MouseUp(2);
    tree->MouseUp(1);
    EXPECT_EQ(popups, 1);
    tree->KeyDown(113);  // no view: nothing to show, nothing raised
    EXPECT_EQ(errors_reported(), 0);
}

TEST_F(CamTreeTest, TheSelectedNodeIsBoldAndFollowsTheSelection) {
    click(2, c1);
    EXPECT_TRUE(tree->nodes().at(cam_tree_key(2, c1)).bold);
    click(3, t1);
    EXPECT_FALSE(tree->nodes().at(cam_tree_key(2, c1)).bold);
    EXPECT_TRUE(tree->nodes().at(cam_tree_key(3, t1)).bold);
    EXPECT_EQ(tree->nodes().selected(), cam_tree_key(3, t1));
}

}  // namespace
}  // namespace braxel::test
