/*
 * Follows the view that each viewport shows: the default views of a new world, the popup on a
 * label, the reset command, the names on the labels and the mouse wheel. A view is a camera
 * placement together with a code in ViewCodes, from which the label text is made, so most tests
 * check the camera and the label side by side. The popup is simulated through vv.choose, which has
 * to be set before the right click that opens it. Wheel notches are queued first and take effect
 * at the next ScrollCheck, and they need a viewport with the focus.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <vxplatform/cursor.h>
#include <vxplatform/keys.h>

#include "editor/support/viewports_fixture.h"
#include "engine/world_calls.h"
#include "locale/locale_resources.h"

namespace braxel {
namespace {

// The new world brings the default views, with the perspective viewport 2 focused; several tests
// count on that starting point.
class ViewsTest : public test::ViewportsTest {
protected:
    ViewsTest() { worlds->NewWorld(true); }
    std::uint32_t cam(int i) { return views.ViewportCams[static_cast<std::size_t>(i)].lngSceneCamera; }
    maths::Vec3 location(int i) {
        maths::Vec3 at{};
        engine::camera_location(cam(i), at.data());
        return at;
    }
    // Arranges the answer of the next popup: when it opens, the callback writes the code to
    // WinViewChoice, where the viewports look for the choice.
    void choose(int code) {
        vv.choose = [this, code] { views.WinViewChoice = code; };
    }
};

// Positions are given in world sizes of 1000. The small parts come from angles that are rounded
// quarter and half turns: cos 1.57 is 0.0008 and sin 3.14 is 0.0016, so the top camera stands 80
// units off the axis.
TEST_F(ViewsTest, ResetCamerasGivesTheDefaultViews) {
    const double W = 1000;
    struct Case {
        int viewport;
        maths::Vec3 at;  // in world sizes, to four decimals of the orbit's radius
        double zoom, eye;
        const char *caption;
    } cases[] = {
        {0, {0.0008 * 100, 0, 100}, 1, W, "Top"},
        {1, {100, -0.0016 * 100, 0.0016 * 100}, 1, W, "Front"},
        {2, {1.2223, -1.2253, 1.0023}, 45, W / 100, "Perspective"},
        {3, {-0.0008 * 100, 100, 0.0016 * 100}, 1, W, "Right"},
    };
    for (const Case &c : cases) {
        maths::Vec3 at = location(c.viewport);
        // The orbit is 100 world sizes for the flat views and 2 for the perspective. The tolerance
        // grows with it, to 5 units and 0.1 units, as the table has four decimals.
        double radius = c.zoom == 1 ? 100 : 2;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(at[k], c.at[k] * W, 0.00005 * radius * W + 1e-9) << c.caption << " " << k;
        EXPECT_EQ(engine::camera_zoom(cam(c.viewport)), c.zoom) << c.caption;
        EXPECT_DOUBLE_EQ(engine::camera_distance_from_eye(cam(c.viewport)), c.eye) << c.caption;
        EXPECT_EQ(vv.labels[static_cast<std::size_t>(c.viewport)], c.caption);
    }
    EXPECT_EQ(views.PicBoxFocused, 2);
    EXPECT_EQ(vv.frame_at, 2);
}

TEST_F(ViewsTest, ResetViewsWithNoWorldLeavesTheCamerasAndGivesTheFlagBack) {
    // An unusual distance as a mark: had the reset placed the cameras without a world, the 5 would
    // be gone.
    views.ViewportCams[0].dblViewingDistance = 5;
    worlds->UnloadWorld();
    views.mnuResetViews_Click();
    EXPECT_FALSE(world.WorldLoaded);
    EXPECT_EQ(views.ViewportCams[0].dblViewingDistance, 5);
    // A maximised viewport comes back to four.
    worlds->NewWorld(true);
    // Viewport 1 is focused and maximised first, so the reset has to undo the maximising and also
    // bring the focus back to 2, as the last repaint shows.
    views.PicBoxFocused = 1;
    views.ToggleWindowMinMax();
    vv.shown.clear();
    vv.locks.clear();
    views.mnuResetViews_Click();
    EXPECT_FALSE(views.Layout.PicBoxMaximized);
    EXPECT_TRUE(world.WorldLoaded);
    EXPECT_EQ(vv.shown.back(), 2);  // repainted, the focused one last
    EXPECT_EQ(vv.locks.back(), false);
}

// The error is raised in the middle of the reset, while the layout is being applied. The lock must
// still be released exactly once and the world flag put back, or the windows would stay frozen and
// the world would count as unloaded. The error ends in the log and does not leave the click
// handler.
TEST_F(ViewsTest, AFailingResetViewsGivesBackTheWorldFlagAndTheLock) {
    views.Layout.after_apply = [] { raise_error(err::invalid_call, "no layout"); };
    vv.locks.clear();
    views.mnuResetViews_Click();
    EXPECT_TRUE(world.WorldLoaded);
    EXPECT_EQ(vv.locks, (std::vector<bool>{true, false}));
    EXPECT_NE(log_text().find("no layout"), std::string::npos);
}

TEST_F(ViewsTest, ThePopupSetsTheViewOfItsViewport) {
    struct Case {
        int code;
        const char *caption;
        double zoom;
        double dist;  // world sizes
    } cases[] = {{0, "Top", 1, 100},   {1, "Bottom", 1, 100}, {2, "Left", 1, 100},
                 {3, "Right", 1, 100}, {4, "Front", 1, 100},  {5, "Back", 1, 100}, {6, "Perspective", 45, 2}};
    for (const Case &c : cases) {
        // The point looked at, the roll and the tip are spoilt before each choice, so that the
        // checks prove they were reset and not just left alone.
        NavCamera &nav = views.ViewportCams[1];
        nav.LookAtPoint = {5, 5, 5};
        nav.RollAngle = 0.3;
        vv.tips[1] = "scene";
        choose(c.code);
        views.lblPicView_MouseUp(1, kRightButton);
        EXPECT_EQ(vv.labels[1], c.caption);
        EXPECT_EQ(engine::camera_zoom(cam(1)), c.zoom) << c.caption;
        EXPECT_DOUBLE_EQ(nav.dblViewingDistance, c.dist * 1000) << c.caption;
        EXPECT_EQ(nav.LookAtPoint, (maths::Vec3{0, 0, 0}));
        EXPECT_EQ(nav.RollAngle, 0);
        EXPECT_EQ(vv.tips[1], "");
        EXPECT_EQ(views.PicBoxFocused, 1);
        EXPECT_EQ(vv.shown.back(), 1);
    }
}

// With no callback the popup closes without a choice. Even the focus stays on viewport 2, unlike
// after a left click on the label.
TEST_F(ViewsTest, ADismissedPopupChangesNothing) {
    vv.choose = nullptr;
    views.ViewportCams[3].RollAngle = 0.4;
    vv.shown.clear();
    views.lblPicView_MouseUp(3, kRightButton);
    EXPECT_EQ(vv.popups, (std::vector<int>{3}));
    EXPECT_EQ(vv.labels[3], "Right");
    EXPECT_EQ(views.ViewportCams[3].RollAngle, 0.4);
    EXPECT_EQ(views.PicBoxFocused, 2);
    EXPECT_TRUE(vv.shown.empty());
    EXPECT_FALSE(vv.popup_camera_item);  // the new world has no scene camera
}

// Code 7 takes the camera view and leaves the roll of 0.25 in place, which is then the starting
// value for code 8. That one maximises the viewport and sets the roll to 0, but keeps the view, so
// the label still says Camera.
TEST_F(ViewsTest, TheCameraViewKeepsItsRollAndMaxMinDoesNot) {
    NavCamera &nav = views.ViewportCams[0];
    nav.RollAngle = 0.25;
    choose(7);
    views.lblPicView_MouseUp(0, kRightButton);
    EXPECT_EQ(nav.RollAngle, 0.25);
    EXPECT_EQ(vv.labels[0], "Camera");
    choose(8);
    views.lblPicView_MouseUp(0, kRightButton);
    EXPECT_EQ(nav.RollAngle, 0);
    EXPECT_EQ(vv.labels[0], "Camera");
    EXPECT_TRUE(views.Layout.PicBoxMaximized);
    EXPECT_EQ(views.PicBoxFocused, 0);
}

TEST_F(ViewsTest, OtherButtonsOnALabelOnlyFocus) {
    vv.shown.clear();
    views.lblPicView_MouseUp(0, kLeftButton);
    EXPECT_EQ(views.PicBoxFocused, 0);
    EXPECT_EQ(vv.keyboard_focus, 0);
    EXPECT_TRUE(vv.shown.empty());
    EXPECT_TRUE(vv.popups.empty());
    // Viewport 0 has the focus from the click before, so a focus given to 3 without a world would
    // be noticed.
    worlds->UnloadWorld();
    views.lblPicView_MouseUp(3, kLeftButton);
    EXPECT_EQ(views.PicBoxFocused, 0);  // no world: not even the focus
}

// Turning the view is what makes a name untrue: Top becomes User, and Camera becomes Perspective.
// Dolly and roll, tools 7 and 8, keep the name. The last case revolves with the middle button
// while another tool is chosen.
TEST_F(ViewsTest, NavigationRenamesTheLabel) {
    vxp::fake_cursor pointer;
    struct Case {
        int tool, button;
        int start;
        const char *before, *after;
    } cases[] = {{5, kLeftButton, kViewTop, "Top", "User"},
                 {5, kLeftButton, kViewCamera, "Camera", "Perspective"},
                 {5, kLeftButton, kViewPerspective, "Perspective", "Perspective"},
                 {7, kLeftButton, kViewTop, "Top", "Top"},
                 {8, kLeftButton, kViewTop, "Top", "Top"},
                 {1, kMiddleButton, kViewFront, "Front", "User"}};
    for (const Case &c : cases) {
        views.Env.ToolMode = c.tool;
        views.ViewCodes[0] = c.start;
        vv.labels[0] = c.before;
        // The press gives viewport 0 the focus, without which the move after it would be ignored.
        views.picWindow_MouseDown(0, c.button, 0, 10, 10);
        pointer.move_to(40, 30);
        views.picWindow_MouseMove(0, c.button, 0, 40, 30);
        EXPECT_EQ(vv.labels[0], c.after) << c.tool << " " << c.before;
        // Takes the pointer away from (40,30) for the next case. Otherwise its press and its move
        // would find the pointer at the same place, and a step without movement would turn
        // nothing.
        pointer.move_to(0 + 300, 300);
    }
}

// The pointer is moved as well, so that the step would have a length if it were taken.
TEST_F(ViewsTest, MovesOverAnUnfocusedViewportAreIgnored) {
    vxp::fake_cursor pointer;
    views.Env.ToolMode = 5;
    views.PicBoxFocused = 2;
    double h = views.ViewportCams[0].HorizontalAngle;
    pointer.move_to(300, 300);
    views.picWindow_MouseMove(0, kLeftButton, 0, 5, 5);
    EXPECT_EQ(views.ViewportCams[0].HorizontalAngle, h);
}

TEST_F(ViewsTest, TheIKeyRecordsThePointInTheViewportsPixels) {
    views.picWindow_KeyDown(1, kKeyI, 0, 17, 23);
    EXPECT_EQ(views.MouseDownX, 17);
    EXPECT_EQ(views.MouseDownY, 23);
}

// The names come from the view code of each viewport and not from the old label text. Viewport 0
// was set to Bottom, so it takes string 27; Front and Right stay because their strings were not
// changed.
TEST_F(ViewsTest, TheTextPassNamesEachLabelAfterItsViewInTheNewLanguage) {
    choose(1);
    views.lblPicView_MouseUp(0, kRightButton);
    app_locale().LocaleMessageStrings[27] = "Unten";
    app_locale().LocaleMessageStrings[16] = "Perspektive";
    views.RelabelViews();
    EXPECT_EQ(vv.labels, (std::array<std::string, 4>{"Unten", "Front", "Perspektive", "Right"}));
}

// The world is made by the base constructor, so the viewport can take the focus here; without it
// the wheel would do nothing.
class WheelTest : public ViewsTest {
protected:
    WheelTest() {
        vxp::clear_keys();
        views.picWindow_GotFocus(2);
        start = views.ViewportCams[2].dblViewingDistance;  // 2000 at zoom 45
    }
    ~WheelTest() override { vxp::clear_keys(); }
    // Positive when the camera has moved away, negative when it has come closer.
    double step() { return views.ViewportCams[2].dblViewingDistance - start; }
    double start = 0;
};

// However many notches wait, a poll makes at most one step, in the direction of the last. One step
// at zoom 45 is 1000 / 15, about 66.67 units; Shift makes it 666.67 and a speed factor of 2 makes
// it 133.33.
TEST_F(WheelTest, OneStepAPollInTheDirectionOfTheLastNotch) {
    struct Case {
        const char *what;
        std::vector<int> notches;
        bool shift;
        double speed;
        double want;  // in world sizes / 15 (one forward notch at zoom 45)
    } cases[] = {
        {"forward zooms out", {120}, false, 1, 1},
        {"back zooms in", {-120}, false, 1, -1},
        {"five notches give one step", {120, 120, 120, 120, 120}, false, 1, 1},
        {"forward then back gives back", {120, -120}, false, 1, -1},
        {"a last zero gives none", {120, 0}, false, 1, 0},
        {"Shift makes it ten times", {120}, true, 1, 10},
        {"the speed factor scales it", {120}, false, 2, 2},
    };
    for (const Case &c : cases) {
        views.ViewportCams[2].dblViewingDistance = start;
        vxp::set_key_down(kKeyShift, c.shift);
        views.Env.NavigationSpeedFactor = c.speed;
        for (int n : c.notches) views.QueueWheel(n);
        views.ScrollCheck();
        EXPECT_NEAR(step(), c.want * 1000.0 / 15, 1e-9) << c.what;
        // The first poll must have emptied the queue, notches it did not use included, so a second
        // one leaves the distance alone.
        views.ScrollCheck();  // nothing left
        EXPECT_NEAR(step(), c.want * 1000.0 / 15, 1e-9) << c.what;
    }
}

TEST_F(WheelTest, NeverBelowTheLeastDistanceAndOnlyWithAFocusedViewport) {
    // At 66.67 a step, about 30 steps use up the starting distance of 2000, so 60 run well into
    // the lower limit.
    for (int i = 0; i < 60; ++i) {
        views.QueueWheel(-120);
        views.ScrollCheck();
    }
    EXPECT_EQ(views.ViewportCams[2].dblViewingDistance, 0.00001);
    views.picWindow_LostFocus(2);
    EXPECT_FALSE(views.WantsWheel());
    EXPECT_FALSE(vv.frame_yellow);
    // The frame stays around viewport 2 after the focus is lost; just its yellow goes.
    EXPECT_EQ(vv.frame_at, 2);
    views.QueueWheel(120);
    views.ScrollCheck();
    EXPECT_EQ(views.ViewportCams[2].dblViewingDistance, 0.00001);
}

// One call takes at most 100 notches and returns the direction of the last one it took. The first
// therefore stops short of the back notch and gives 1, the second gives -1, and an empty queue
// gives 0.
TEST_F(WheelTest, MoreThanAHundredNotchesWaitForTheNextPoll) {
    for (int i = 0; i < 100; ++i) views.QueueWheel(120);
    views.QueueWheel(-120);
    EXPECT_EQ(views.GetWheelMessages(), 1);
    EXPECT_EQ(views.GetWheelMessages(), -1);
    EXPECT_EQ(views.GetWheelMessages(), 0);
}

}  // namespace
}  // namespace braxel
