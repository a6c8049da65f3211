/*
 * Drives the navigation camera of the perspective viewport with a simulated pointer and clock, and
 * checks the angles, zoom, distance and roll that result. Most tests go through drag(), which
 * presses at one point and makes a single move step to another. The camera measures that step from
 * its own LastMouseX and LastMouseY, so a press or an earlier step must have set them first.
 * Env.ToolMode, the button and the keys decide which operation the step performs. The spin tests
 * go through the viewports instead, because the timer and the mouse-up handling are theirs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <vxplatform/clock.h>
#include <vxplatform/cursor.h>
#include <vxplatform/keys.h>

#include "editor/support/viewports_fixture.h"
#include "engine/world_calls.h"

namespace braxel {
namespace {

// The key table is shared by the whole process, so it is cleared on both ends of a test; a Shift
// left down would change the operation of the next one. The simulated pointer and clock are
// members, so they are already in place when the constructor body makes the world.
class NavCameraTest : public test::ViewportsTest {
protected:
    NavCameraTest() {
        vxp::clear_keys();
        worlds->NewWorld(true);
        cam = &views.ViewportCams[2];  // the perspective view, focused
    }
    ~NavCameraTest() override { vxp::clear_keys(); }

    // One drag step from (x0, y0) to (x1, y1) with the keys of the move (Shift 1, Alt 4).
    void drag(int button, int x0, int y0, int x1, int y1, int keys = 0) {
        // The pointer has to be moved before MouseDown, which reads its position as the start of
        // the step. MouseMove reads it again: sx and sy stay 0 here and the step still has its
        // full length.
        pointer.move_to(x0, y0);
        cam->MouseDown();
        pointer.move_to(x1, y1);
        float sx = 0, sy = 0;
        cam->MouseMove(button, keys, sx, sy);
    }
    double zoom() { return engine::camera_zoom(cam->lngSceneCamera); }

    vxp::fake_cursor pointer;
    vxp::fake_clock clock;
    NavCamera *cam = nullptr;
};

// Each limit is approached by more drags than it needs, then compared exactly, so the value must
// be set to the limit and not merely come near it.
TEST_F(NavCameraTest, ZoomDollyAndRollStayInTheirLimits) {
    views.Env.ToolMode = 6;
    for (int i = 0; i < 40; ++i) drag(kLeftButton, 500, 100, 500, 600);
    EXPECT_EQ(zoom(), 179.0);
    drag(kLeftButton, 500, 100, 500, 600);
    EXPECT_EQ(zoom(), 179.0);
    for (int i = 0; i < 40; ++i) drag(kLeftButton, 500, 600, 500, 100);
    EXPECT_EQ(zoom(), 1.0);

    views.Env.ToolMode = 7;
    for (int i = 0; i < 5; ++i) drag(kLeftButton, 500, 600, 500, 100);
    EXPECT_EQ(cam->dblViewingDistance, 0.00001);

    // One drag of 500 pixels is enough to reach 1.57. The way back to -1.57 spans 3.14, twice as
    // far, and so gets two drags.
    views.Env.ToolMode = 8;
    drag(kLeftButton, 500, 100, 500, 600);
    EXPECT_EQ(cam->RollAngle, 1.57);
    drag(kLeftButton, 500, 600, 500, 100);
    drag(kLeftButton, 500, 600, 500, 100);
    EXPECT_EQ(cam->RollAngle, -1.57);
}

TEST_F(NavCameraTest, RevolveKeepsTheAnglesInOneTurnAndWaitsTenMilliseconds) {
    views.Env.ToolMode = 5;
    for (int i = 0; i < 12; ++i) {
        // The end points run through (203,300), (300,239), (397,300), (203,239), (300,300) and
        // (397,239), twice over. That mixes steps of one axis, of both and of none.
        drag(kLeftButton, 300, 300, 300 + 97 * (i % 3 - 1), 300 - 61 * (i % 2));
        EXPECT_GE(cam->HorizontalAngle, 0);
        EXPECT_LE(cam->HorizontalAngle, kTwoPi);
        EXPECT_GE(cam->VerticalAngle, 0);
        EXPECT_LE(cam->VerticalAngle, kTwoPi);
    }
    // Each of the 12 move steps sleeps 10 milliseconds on the simulated clock, even the ones
    // without movement; the presses add nothing.
    EXPECT_EQ(clock.total_slept(), 12u * 10u);
    // A step measures from the last one: 0.01 radian a pixel, right and down decrease.
    cam->HorizontalAngle = 1;
    cam->VerticalAngle = 1;
    drag(kLeftButton, 300, 300, 320, 310);
    EXPECT_NEAR(cam->HorizontalAngle, 0.8, 1e-12);
    EXPECT_NEAR(cam->VerticalAngle, 0.9, 1e-12);
}

// The edges lie at 10 and at 758 down or 1014 across. The landing points 11, 757 and 1013 are one
// pixel inside the opposite edge, so the jump does not set off another one back. In the corner
// case (5,5) just the vertical jump is made and x stays 5.
TEST_F(NavCameraTest, ThePointerWrapsAtTheScreenEdgesAndThatStepMovesNothing) {
    struct Case {
        int x, y;
        vxp::screen_point to;
    } cases[] = {{500, 758, {500, 11}}, {500, 10, {500, 757}}, {1014, 300, {11, 300}}, {10, 300, {1013, 300}},
                 {5, 5, {5, 757}}};
    views.Env.ToolMode = 5;
    for (const Case &c : cases) {
        cam->HorizontalAngle = cam->VerticalAngle = 1;
        drag(kLeftButton, 500, 300, c.x, c.y);
        EXPECT_EQ(pointer.position(), c.to) << c.x << ", " << c.y;
        EXPECT_EQ(cam->HorizontalAngle, 1);
        EXPECT_EQ(cam->VerticalAngle, 1);
        // The last position must be the landing point. If it stayed at 758 while the pointer stood
        // at 11, the next step would count 747 pixels, or 7.47 radians.
        EXPECT_EQ(cam->LastMouseX, c.to.x);
        EXPECT_EQ(cam->LastMouseY, c.to.y);
    }
}

// The jump depends on the pointer really having moved. With the move refused, y = 760 counts as an
// ordinary step of 60 pixels down: 1 - 60 * 0.01 = 0.4.
TEST_F(NavCameraTest, APointerThatCannotBeMovedDoesNotJump) {
    pointer.can_warp = false;
    views.Env.ToolMode = 5;
    cam->HorizontalAngle = cam->VerticalAngle = 1;
    drag(kLeftButton, 500, 700, 500, 760);
    EXPECT_EQ(pointer.position(), (vxp::screen_point{500, 760}));
    EXPECT_NEAR(cam->VerticalAngle, 0.4, 1e-12);  // the step went on
    EXPECT_EQ(cam->LastMouseY, 760);
}

// Every case checks all three operations, so one that does the right thing and something else
// besides fails too.
TEST_F(NavCameraTest, ButtonsAndKeysChooseTheOperation) {
    struct Case {
        const char *what;
        int tool, button;
        std::vector<int> keys;
        bool revolves, dollies, pans;
    } cases[] = {
        {"middle revolves", 1, kMiddleButton, {}, true, false, false},
        {"middle with Alt dollies", 1, kMiddleButton, {kKeyAlt}, false, true, false},
        {"middle with Shift pans", 1, kMiddleButton, {kKeyShift}, false, false, true},
        {"right in the Pan tool does nothing", 4, kRightButton, {}, false, false, false},
        {"right with I pans", 4, kRightButton, {kKeyI}, false, false, true},
        {"left decides by the tool even with I", 5, kLeftButton, {kKeyI}, true, false, false},
        {"left in Select does nothing", 0, kLeftButton, {}, false, false, false},
    };
    for (const Case &c : cases) {
        vxp::clear_keys();
        // Shift and Alt come with the move; the I key only the key table knows.
        int keys = 0;
        for (int k : c.keys) {
            if (k == kKeyShift) keys |= 1;
            else if (k == kKeyAlt) keys |= 4;
            else vxp::set_key_down(k, true);
        }
        views.Env.ToolMode = c.tool;
        // The cases share one camera, so each starts from the values that the checks below compare
        // against.
        cam->HorizontalAngle = cam->VerticalAngle = 1;
        cam->dblViewingDistance = 500;
        cam->LookAtPoint = {0, 0, 0};
        cam->HorizontalOffset = cam->VerticalOffset = 0;
        drag(c.button, 300, 300, 330, 340, keys);
        EXPECT_EQ(cam->HorizontalAngle != 1, c.revolves) << c.what;
        EXPECT_EQ(cam->dblViewingDistance != 500, c.dollies) << c.what;
        // A pan may show in the offsets or in the point looked at; either one counts.
        bool panned = cam->HorizontalOffset != 0 || cam->VerticalOffset != 0 || cam->LookAtPoint != maths::Vec3{0, 0, 0};
        EXPECT_EQ(panned, c.pans) << c.what;
    }
}

TEST_F(NavCameraTest, MouseDownTakesThePointerWhateverItIsPassed) {
    pointer.move_to(123, 456);
    cam->MouseDown();
    EXPECT_EQ(cam->LastMouseX, 123);
    EXPECT_EQ(cam->LastMouseY, 456);
}

TEST_F(NavCameraTest, TwoProjectionTogglesGiveBackZoomAndDistance) {
    double z = zoom(), d = cam->dblViewingDistance;
    // The first toggle has to bring the zoom to 1, so a start at 1 would prove nothing. The
    // product of zoom and distance is kept: zoom 45 at 2000 becomes zoom 1 at 90000, and the
    // second toggle returns to the first pair.
    ASSERT_GT(z, 1);
    cam->ToggleProjection();
    EXPECT_EQ(zoom(), 1.0);
    EXPECT_DOUBLE_EQ(cam->dblViewingDistance, z * d);
    cam->ToggleProjection();
    EXPECT_DOUBLE_EQ(zoom(), z);
    EXPECT_DOUBLE_EQ(cam->dblViewingDistance, d);
}

// Whether a release starts a spin depends on the distance between the pointer and the position of
// the last step. The same distance sets the speed.
TEST_F(NavCameraTest, TheSpinRunsOnTheTimerUntilAMouseDownOrAStop) {
    views.Env.ToolMode = 5;
    views.PicBoxHasFocus = true;
    // No movement since the last step: no spin.
    drag(kLeftButton, 300, 300, 310, 300);
    views.picWindow_MouseUp(2, kLeftButton, 0, 0, 0);
    EXPECT_FALSE(cam->AutoRevolving);
    EXPECT_FALSE(vv.spin_timer);

    // The pointer moved on after the last step: the mouse-up returns at once with the timer running.
    pointer.move_to(320, 305);
    views.picWindow_MouseUp(2, kLeftButton, 0, 0, 0);
    EXPECT_TRUE(cam->AutoRevolving);
    EXPECT_TRUE(vv.spin_timer);
    // Read after the release, so that the difference covers the two ticks alone.
    double h = cam->HorizontalAngle;
    vv.shown.clear();
    views.SpinTick();
    views.SpinTick();
    EXPECT_NEAR(cam->HorizontalAngle, h - 0.2, 1e-12);  // 0.1 radian a pass
    EXPECT_EQ(vv.shown, (std::vector<int>{2, 2}));

    // Another viewport's click does not stop it; its own mouse-down does.
    views.picWindow_MouseDown(0, kLeftButton, 0, 5, 5);
    EXPECT_TRUE(cam->AutoRevolving);
    views.picWindow_MouseDown(2, kLeftButton, 0, 5, 5);
    views.SpinTick();
    EXPECT_FALSE(cam->AutoRevolving);
    EXPECT_FALSE(vv.spin_timer);

    // Unloading the world stops every spin.
    pointer.move_to(330, 300);
    views.picWindow_MouseUp(2, kMiddleButton, 0, 0, 0);
    ASSERT_TRUE(cam->AutoRevolving);
    worlds->UnloadWorld();
    EXPECT_FALSE(cam->AutoRevolving);
    EXPECT_FALSE(vv.spin_timer);
}

// The release is the middle-button one that starts a spin in tool 5, with the pointer 50 pixels
// from its press; the tool mode alone has to prevent it.
TEST_F(NavCameraTest, TheRotateToolNeverSpins) {
    views.Env.ToolMode = 2;
    pointer.move_to(300, 300);
    cam->MouseDown();
    pointer.move_to(350, 300);
    views.picWindow_MouseUp(2, kMiddleButton, 0, 0, 0);
    EXPECT_FALSE(cam->AutoRevolving);
}

}  // namespace
}  // namespace braxel
