// The preview camera's drag over a fake pointer and screen: the left button revolves (down raises
// the vertical angle), the right one moves nearer or farther by the sensitivity, the pointer wraps
// at the screen's edges where it can be moved.
#include "reduction/camera_surf_sim.h"
#include "reduction_fixture.h"

namespace braxel::test {
namespace {

// A pointer that stays where it is put, on a screen of 1024 x 768, or one the window system keeps
// where it is.
struct Pointer : vxp::cursor_service {
    vxp::screen_point at{500, 400};
    bool movable = true;
    std::vector<vxp::screen_point> warps;
    vxp::screen_point position() override { return at; }
    bool set_position(vxp::screen_point to) override {
        if (!movable) return false;
        warps.push_back(to);
        at = to;
        return true;
    }
    std::int32_t screen_height() override { return 768; }
    std::int32_t screen_width() override { return 1024; }
};

class CameraSurfSimTest : public ReductionDialogTest {
protected:
    CameraSurfSimTest() {
        cam.Pointer = &pointer;
        cam.lngSceneCamera = engine::camera_create("camSurfSim");
        engine::camera_set_zoom(cam.lngSceneCamera, 50);
        cam.Initialize(500, 1, 1);
    }
    // Press at the pointer, move it by (dx, dy) with `buttons`.
    void drag(int buttons, int dx, int dy) {
        cam.MouseDown(buttons, 0, 0, 0);
        pointer.at = {pointer.at.x + dx, pointer.at.y + dy};
        float x = 0, y = 0;
        cam.MouseMove(buttons, 0, x, y);
        EXPECT_EQ(x, static_cast<float>(pointer.at.x));
        EXPECT_EQ(y, static_cast<float>(pointer.at.y));
    }

    Pointer pointer;
    CameraSurfSim cam;
};

TEST_F(CameraSurfSimTest, TheLeftButtonRevolvesWithADownwardDragRaisingTheVerticalAngle) {
    drag(1, 100, 50);
    EXPECT_DOUBLE_EQ(cam.HorizontalAngle, 0.0);
    EXPECT_DOUBLE_EQ(cam.VerticalAngle, 1.5);
    EXPECT_EQ(cam.dblViewingDistance, 500);
}

TEST_F(CameraSurfSimTest, TheRightButtonMovesByTheSensitivityDownToAFloor) {
    struct Case {
        float sensitivity;
        int dy;
        double distance;
    } cases[] = {{1, 30, 560}, {2, 30, 620}, {0.5f, -30, 470}, {1, -300, 0.00001}};
    for (const Case &c : cases) {
        cam.dblViewingDistance = 500;
        cam.CamSensitivity = c.sensitivity;
        drag(2, 0, c.dy);
        EXPECT_DOUBLE_EQ(cam.dblViewingDistance, c.distance) << c.sensitivity << " " << c.dy;
        EXPECT_EQ(cam.HorizontalAngle, 1);
        EXPECT_EQ(cam.VerticalAngle, 1);
        pointer.at = {500, 400};
    }
}

TEST_F(CameraSurfSimTest, ADistanceThatIsNotFiniteIsNotTaken) {
    cam.CamSensitivity = std::numeric_limits<float>::infinity();
    drag(2, 0, 30);
    EXPECT_EQ(cam.dblViewingDistance, 500);
    EXPECT_EQ(cam.LastMouseY, 430);
}

TEST_F(CameraSurfSimTest, OtherButtonsOnlyMoveTheReference) {
    for (int buttons : {3, 4, 0}) {
        drag(buttons, 40, 40);
        EXPECT_EQ(cam.HorizontalAngle, 1);
        EXPECT_EQ(cam.VerticalAngle, 1);
        EXPECT_EQ(cam.dblViewingDistance, 500);
        EXPECT_EQ(cam.LastMouseX, pointer.at.x);
        EXPECT_EQ(cam.LastMouseY, pointer.at.y);
    }
}

TEST_F(CameraSurfSimTest, AnAngleBeyondATurnLosesOneTurnAtAMove) {
    cam.Initialize(500, 45, 25);
    drag(1, 0, 0);
    EXPECT_DOUBLE_EQ(cam.HorizontalAngle, 45 - kTwoPi);
    EXPECT_DOUBLE_EQ(cam.VerticalAngle, 25 - kTwoPi);
}

TEST_F(CameraSurfSimTest, AtTheScreensEdgeThePointerJumpsAndTheCameraStays) {
    struct Case {
        vxp::screen_point at, to;
    } cases[] = {{{500, 760}, {500, 11}}, {{500, 5}, {500, 757}}, {{1020, 400}, {11, 400}}, {{3, 400}, {1013, 400}}};
    for (const Case &c : cases) {
        cam.MouseDown(1, 0, 0, 0);
        pointer.at = c.at;
        float x = 0, y = 0;
        cam.MouseMove(1, 0, x, y);
        EXPECT_EQ(pointer.at, c.to);
        EXPECT_EQ(cam.LastMouseX, c.to.x);
        EXPECT_EQ(cam.LastMouseY, c.to.y);
        EXPECT_EQ(cam.HorizontalAngle, 1);
        EXPECT_EQ(cam.VerticalAngle, 1);
        pointer.at = {500, 400};
    }
}

TEST_F(CameraSurfSimTest, WhereThePointerCannotBeMovedThereIsNoWrapAndTheDragGoesOn) {
    pointer.movable = false;
    pointer.at = {500, 700};
    cam.MouseDown(1, 0, 0, 0);
    pointer.at = {500, 760};
    float x = 0, y = 0;
    cam.MouseMove(1, 0, x, y);
    EXPECT_TRUE(pointer.warps.empty());
    EXPECT_DOUBLE_EQ(cam.VerticalAngle, 1.6);
}

TEST_F(ReductionDialogTest, TheOrbitPlacesTheEngineCameraAsTheViewportsDo) {
    // One implementation: the preview camera placed by the orbit it shares with NavCamera.
    CameraSurfSim cam;
    cam.lngSceneCamera = engine::camera_create("camSurfSim");
    cam.Initialize(500, 0, 0);
    cam.PointAtLoc({10, 20, 30});
    cam.Update();
    double at[3];
    engine::camera_location(cam.lngSceneCamera, at);
    EXPECT_NEAR(at[0], 510, 1e-9);
    EXPECT_NEAR(at[1], 20, 1e-9);
    EXPECT_NEAR(at[2], 30, 1e-9);
}

}  // namespace
}  // namespace braxel::test
