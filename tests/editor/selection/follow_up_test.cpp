// The follow-up of a change of selected entity, and the entity record's edge cases: what is
// cleared, which panels show, and the edit mode an Undo or Redo leaves.
#include <gtest/gtest.h>

#include "editor/selection/commands_fixture.h"
#include "engine/selection_calls.h"
#include "selection/selection_records.h"

namespace braxel {
namespace {

using test::Pt;

// Drives ThingsToDoOnSelectedEntityChange as a command would, on two one-square groups that stand
// apart, and checks what it leaves in the selection lists, the tabs, the panels and the viewports.
// What gets cleared depends on how the previous type and handle compare with the current ones, so
// each test sets up that pair first. One test goes through an entity record's Undo and Redo
// instead, and the last calls the band selection directly.
class FollowUpTest : public test::SelectionCommandsTest {
protected:
    FollowUpTest() {
        a = group("a");
        pa = square(a, -100, -100, 80);
        b = group("b");
        square(b, 20, -100, 80);
        frame();
    }
    // The pair written as a selection command writes it, then the follow-up.
    void change_to(int type, std::uint32_t handle) {
        // Must come before the two writes below: saved after them, the previous pair would equal
        // the new one and a real change would pass for a reselection.
        sel.SetPrevSelEntityToCurrSelEntity();
        sel.CurrSelEntityType = type;
        sel.CurrSelEntityHandle = handle;
        cmds.ThingsToDoOnSelectedEntityChange();
    }
    std::uint32_t a = 0, b = 0, pa = 0;
};

TEST_F(FollowUpTest, ReselectingTheSameEntityKeepsThePointsAndPolygons) {
    change_to(kEntityGroup, a);
    sel.SelPolsArray.assign({pa});
    sel.SelPtsArray.assign({engine::polygon_first_point(pa)});
    tabs_view.set_frame_visible(WorkspaceFrame::Light, true);
    // Previous and current are now both (group, a), so the point and polygon lists survive; the
    // move to b below differs in the handle alone, and that is enough to empty them.
    change_to(kEntityGroup, a);
    EXPECT_EQ(sel.NumOfSelPols(), 1);
    EXPECT_EQ(sel.NumOfSelPts(), 1);
    EXPECT_FALSE(tabs_view.frame_visible(WorkspaceFrame::Light));  // hidden on every call
    change_to(kEntityGroup, b);
    EXPECT_EQ(sel.NumOfSelPols(), 0);
    EXPECT_EQ(sel.NumOfSelPts(), 0);
    EXPECT_EQ(sel.CurrentSelection.Groups(), (std::vector<std::uint32_t>{b}));
}

TEST_F(FollowUpTest, AGroupFillsTheEditTabAndLeavingItGoesBackToNewObject) {
    engine::group_set_dynamic(b);
    change_to(kEntityGroup, b);
    EXPECT_EQ(tabs.ObjItems, (std::vector<std::string>{message(3), message(4), message(5)}));
    EXPECT_EQ(tabs.ObjText, message(3));
    EXPECT_TRUE(sv.dynamic);
    EXPECT_EQ(group_box.BoundedGroup, b);
    // The handle stays b, so the type alone makes this a change.
    change_to(kEntityNone, b);
    EXPECT_EQ(tabs.ObjItems, (std::vector<std::string>{message(3)}));
    EXPECT_FALSE(tabs_view.frame_visible(WorkspaceFrame::EditGeom));
}

TEST_F(FollowUpTest, CtrlAndShiftReaimOnlyTheFocusedViewport) {
    views.PicBoxFocused = 1;
    // Drops whatever set-up has shown, so the list holds only what the follow-ups below cause.
    vv.shown.clear();
    change_to(kEntityGroup, a);
    EXPECT_TRUE(vv.shown.empty());
    keys(true, true);
    change_to(kEntityGroup, b);
    EXPECT_EQ(vv.shown, (std::vector<int>{1}));
}

TEST_F(FollowUpTest, UndoingAFirstSelectionFindsNoChangeAndRedoEntersEditGeometryOnTheEditTab) {
    sel.CurrSelEntityHandle = 0;
    sel.PrevSelEntityHandle = 0;
    change_to(kEntityGroup, a);
    cmds.PushEntityRecord();
    ASSERT_EQ(undo.count(), 1);
    UndoRecord rec = undo.Pop();
    rec->object()->Undo();
    EXPECT_EQ(sel.CurrSelEntityType, kEntityNone);
    EXPECT_EQ(sel.CurrentSelection.Groups(), (std::vector<std::uint32_t>{a}));  // no change found: left as it was
    EXPECT_EQ(tabs.ObjText, message(3));
    // The edit tab has to be open before Redo, since the mode it leaves depends on it.
    tabs.SelectTab(1);
    rec->object()->Redo();
    EXPECT_EQ(sel.CurrSelEntityType, kEntityGroup);
    EXPECT_EQ(tabs.ObjText, message(4));
}

TEST_F(FollowUpTest, APointBehindTheCameraNeverCountsForABand) {
    // A triangle right behind the perspective camera: whatever its projection, no band takes it.
    views.PicBoxFocused = 2;
    std::uint32_t cam = views.ViewportCams[2].lngSceneCamera;
    maths::Vec3 eye{}, dir{};
    engine::camera_location(cam, eye.data());
    engine::camera_direction(cam, dir.data());
    std::uint32_t behind = group("behind");
    // Five units against the view direction: an eye at (0,0,10) looking along (0,0,-1) gives
    // (0,0,15). The other corners lie at most about 1.4 away, so they stay behind too.
    Pt c{eye[0] - dir[0] * 5, eye[1] - dir[1] * 5, eye[2] - dir[2] * 5};
    polygon(behind, {{c[0], c[1], c[2]}, {c[0] + 1, c[1], c[2]}, {c[0], c[1] + 1, c[2] + 1}});
    engine::camera_set_current(cam, vv.windows[2]);
    int px[2];
    int r = engine::point_3d_to_2d(c.data(), px);
    EXPECT_TRUE(r == 2 || r == 3) << r;
    // A band two million pixels wide and high, so that missing the rectangle can't be why the
    // group is left out.
    views.MouseDownX = -1e6f, views.MouseDownY = -1e6f, views.MouseUpX = 1e6f, views.MouseUpY = 1e6f;
    cmds.FreshObjSelection(cmds.SetUpperAndLowerCorners());
    EXPECT_FALSE(sel.CurrentSelection.HasGrp(behind));
}

}  // namespace
}  // namespace braxel
