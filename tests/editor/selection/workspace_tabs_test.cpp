// The workspace's tabs and selectors: which controls each tab enables, the edit-mode items, the
// panels each mode shows and when the welded sets are rebuilt.
#include <gtest/gtest.h>

#include <map>

#include "editor/selection/selection_fixture.h"
#include "locale/locale_resources.h"
#include "host/workspace_tabs.h"

namespace braxel {
namespace {

// Keeps the last value of each overridden call for the assertions to read. Other view calls, and
// the frame_visible queries made through tv, are served by the base class.
struct RecordingTabsView : NullWorkspaceTabsView {
    void set_tab_controls_enabled(int tab, bool enabled) override { enabled_[tab] = enabled; }
    void set_obj_items(const std::vector<std::string> &items) override { obj_items = items; }
    void set_group_name_box(bool enabled, const std::string &text) override {
        name_enabled = enabled;
        name = text;
    }
    void set_group_colour(int r, int g, int b) override { colour = {r, g, b}; }
    void focus_group_node(std::uint32_t group) override { focused = group; }
    void SetCamScrollBar() override { cam_scroll = true; }
    void HideWorkSpCamScorllBar() override { cam_scroll = false; }
    // Gains a key only when a tab is reported, so comparing the whole map also proves that tabs 3
    // and 4 are never reported.
    std::map<int, bool> enabled_;
    std::vector<std::string> obj_items;
    bool name_enabled = false, cam_scroll = false;
    std::string name;
    // -1 cannot be a colour component, so an unchanged array means set_group_colour was not
    // called.
    std::array<int, 3> colour{-1, -1, -1};
    std::uint32_t focused = 0;
};

class WorkspaceTabsTest : public test::SelectionWorldTest {
protected:
    // Both callbacks only count. A test can thus see when a repaint or a welded-set rebuild is
    // requested, whatever group is passed.
    WorkspaceTabsTest() {
        tabs.UpdateCameras = [this] { ++repaints; };
        tabs.BuildWeldedPointsList = [this](std::uint32_t) { ++rebuilds; };
    }
    // Must stay declared before tabs, which is constructed from it; members are initialised in
    // declaration order.
    RecordingTabsView tv;
    WorkspaceTabs tabs{tv, world};
    int repaints = 0, rebuilds = 0;
};

TEST_F(WorkspaceTabsTest, EachTabEnablesOnlyItsControlsAndRepaints) {
    struct Case {
        int tab;
        std::map<int, bool> enabled;
    } cases[] = {
        {0, {{0, true}, {1, false}, {2, false}, {5, false}}}, {1, {{0, false}, {1, true}, {2, false}, {5, false}}},
        {2, {{0, false}, {1, false}, {2, true}, {5, false}}}, {3, {{0, false}, {1, false}, {2, false}, {5, false}}},
        {4, {{0, false}, {1, false}, {2, false}, {5, false}}}, {5, {{0, false}, {1, false}, {2, false}, {5, true}}},
    };
    // The cases share one view, so the map carries over from case to case. Going from tab 0 to tab
    // 1 must therefore also report tab 0 as disabled, or its old true would fail the comparison.
    for (const Case &k : cases) {
        int before = repaints;
        tabs.SelectTab(k.tab);
        EXPECT_EQ(tv.enabled_, k.enabled) << k.tab;
        // A lower bound only: a tab change may repaint more than once.
        EXPECT_GE(repaints, before + 1);
    }
}

TEST_F(WorkspaceTabsTest, TheEditModeItemsFollowTheSelectedKind) {
    tabs.SelectTab(1);
    EXPECT_EQ(tabs.ObjItems, (std::vector<std::string>{message(3)}));
    // The item list is compared again after a second SelectTab(1): kind 1 adds message(4) and
    // message(5), while the chosen text stays on the first item.
    world.CurrSelEntityType = 1;
    world.CurrSelEntityHandle = root;
    tabs.SelectTab(1);
    EXPECT_EQ(tabs.ObjItems, (std::vector<std::string>{message(3), message(4), message(5)}));
    EXPECT_EQ(tabs.ObjText, message(3));
    EXPECT_TRUE(tv.frame_visible(WorkspaceFrame::NewObj));
    tabs.SelectTab(0);
    EXPECT_EQ(tv.focused, root);
}

TEST_F(WorkspaceTabsTest, TheCameraTabShowsTheCameraPanelOnlyForACamera) {
    // The non-camera kind goes first, while neither panel has been shown by this test; cam_scroll
    // also starts false, so the later true must come from the camera selection.
    world.CurrSelEntityType = 3;
    tabs.SelectTab(2);
    EXPECT_FALSE(tv.frame_visible(WorkspaceFrame::Cam) || tv.frame_visible(WorkspaceFrame::Track));
    world.CurrSelEntityType = 2;
    tabs.SelectTab(2);
    EXPECT_TRUE(tv.frame_visible(WorkspaceFrame::Cam));
    EXPECT_TRUE(tv.cam_scroll);
}

TEST_F(WorkspaceTabsTest, ModesShowTheirPanelsAndRebuildTheWeldedSetsWhenPolygonsAreEdited) {
    world.CurrSelEntityType = 1;
    tabs.SelectTab(1);
    // The steps build on each other, so their order matters. rebuilds is the running total, not
    // the number for one step: "Polygon" makes it 1, "Edit Texture" 2, and returning to "Edit
    // Geometry" 3 because the sub-mode is still "Polygon".
    struct Step {
        bool geometry;  // else the sub-mode selector
        int text;
        WorkspaceFrame shown;
        int rebuilds;
    } steps[] = {
        {false, 6, WorkspaceFrame::EditGeomPt, 0},   // "Point": no rebuild
        {true, 4, WorkspaceFrame::EditGeom, 0},      // "Edit Geometry" with "Point": none
        {false, 10, WorkspaceFrame::EditGeomPol, 1}, // "Polygon": rebuilt
        {true, 5, WorkspaceFrame::EditTexture, 2},   // "Edit Texture": always
        {true, 4, WorkspaceFrame::EditGeom, 3},      // "Edit Geometry" with "Polygon"
        {true, 3, WorkspaceFrame::NewObj, 3},
    };
    for (const Step &s : steps) {
        if (s.geometry) tabs.ChooseObj(message(s.text));
        else tabs.ChooseEditGeom(message(s.text));
        EXPECT_TRUE(tv.frame_visible(s.shown)) << s.text;
        EXPECT_EQ(rebuilds, s.rebuilds) << s.text;
    }
    // The loop checks only the panel each step shows. These two confirm that returning to the
    // new-object mode also hides panels opened by earlier steps.
    EXPECT_FALSE(tv.frame_visible(WorkspaceFrame::EditGeom));
    EXPECT_FALSE(tv.frame_visible(WorkspaceFrame::EditTexture));
}

TEST_F(WorkspaceTabsTest, ResetControlsGoesBackToNewObjectOnTheFirstTab) {
    world.CurrSelEntityType = 1;
    tabs.SelectTab(1);
    tabs.ChooseObj(message(4));
    tabs.ChooseEditGeom(message(6));
    EXPECT_TRUE(tabs.point_mode());
    tabs.ResetControls();
    EXPECT_EQ(tabs.Tab, 0);
    EXPECT_EQ(tabs.ObjText, message(3));
    EXPECT_EQ(tabs.EditGeomText, message(6));  // the sub-mode keeps its last choice
    // The sub-mode text still reads message(6) here, so point_mode() must depend on the object
    // mode as well as on that text.
    EXPECT_FALSE(tabs.point_mode());
}

TEST_F(WorkspaceTabsTest, TheGroupsNameShowsAndItsColourOnlyWhenItHasAPolygon) {
    // The empty group has to come first: once the painted group has set a colour, the -1 values
    // could no longer show that no colour was sent.
    std::uint32_t empty = group("empty");
    world.CurrSelEntityType = 1;
    world.CurrSelEntityHandle = empty;
    tabs.frmEditGeom_SetGrpNameNColor();
    EXPECT_TRUE(tv.name_enabled);
    EXPECT_EQ(tv.name, "empty");
    EXPECT_EQ(tv.colour, (std::array<int, 3>{-1, -1, -1}));
    std::uint32_t painted = group("painted");
    std::uint32_t p = square(painted, 0, 0, 10);
    // Three different components, so a swapped channel would fail the comparison below.
    engine::polygon_set_color_fill(p, 10, 20, 30);
    world.CurrSelEntityHandle = painted;
    tabs.frmEditGeom_SetGrpNameNColor();
    EXPECT_EQ(tv.colour, (std::array<int, 3>{10, 20, 30}));
}

}  // namespace
}  // namespace braxel
