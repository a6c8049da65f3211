#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/overlay_calls.h"
#include "engine/world_calls.h"
#include "tools/zoom_extents.h"
#include "tools_fixture.h"

namespace braxel {
namespace {

class ZoomTest : public test::ToolsTest {
protected:
    ZoomTest() {
        EXPECT_TRUE(worlds->LoadWorld(fixture("views.wld")));
        vv.shown.clear();
    }
    NavCamera &cam(int i) { return views.ViewportCams[static_cast<std::size_t>(i)]; }
    // The farthest projected corner of a box from viewport i's centre, over its diagonal.
    double farthest_over_diagonal(int i, const Box &b) {
        engine::camera_set_current(cam(i).lngSceneCamera, vv.windows[static_cast<std::size_t>(i)]);
        double best = 0;
        for (int k = 0; k < 8; ++k) {
            double p[3] = {b[(k & 4) ? 3 : 0], b[(k & 2) ? 4 : 1], b[(k & 1) ? 5 : 2]};
            int px[2];
            engine::point_3d_to_2d(p, px);
            best = std::max(best, GetSqrDistFrmCntrOfScreen({px[0], px[1]}, 320, 240));
        }
        return std::sqrt(best) / std::hypot(320.0, 240.0);
    }
    Box world_box() {
        Box b{};
        engine::group_bounding_box(0, b.data());
        return b;
    }
    ZoomExtents zoom{views, world};
};

TEST_F(ZoomTest, TheWorldIsFramedAtAThirdOfTheDiagonalInEveryAxisView) {
    views.PicBoxFocused = 2;
    zoom.ZoomExtentAll();
    // The focused viewport's camera is current again.
    EXPECT_EQ(engine::camera_current(), cam(2).lngSceneCamera);
    for (int i : {0, 1, 3}) EXPECT_NEAR(farthest_over_diagonal(i, world_box()), 1.0 / 3, 0.02 / 3) << i;
    EXPECT_EQ(vv.shown, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ZoomTest, CommandsThatFindNothingToFrameLeaveTheCamerasAlone) {
    double before = cam(0).dblViewingDistance;
    world.CurrSelEntityType = 1;
    world.CurrSelEntityHandle = engine::group_create("empty");
    zoom.ZoomExtentAll();
    EXPECT_EQ(cam(0).dblViewingDistance, before);
    EXPECT_TRUE(vv.shown.empty());
    // A viewport showing a scene camera is skipped; maximised, only the focused one is framed.
    world.CurrSelEntityType = 0;
    views.ViewCodes[1] = kViewCamera;
    double front = cam(1).dblViewingDistance;
    zoom.ZoomExtentAll();
    EXPECT_EQ(cam(1).dblViewingDistance, front);
    EXPECT_EQ(vv.shown, (std::vector<int>{0, 2, 3}));
    vv.shown.clear();
    views.Layout.PicBoxMaximized = true;
    views.PicBoxFocused = 3;
    zoom.ZoomExtentAll();
    EXPECT_EQ(vv.shown, (std::vector<int>{3}));
    // Without a world nothing happens.
    world.WorldLoaded = false;
    vv.shown.clear();
    zoom.ZoomExtentSingle(0);
    EXPECT_TRUE(vv.shown.empty());
}

// Nothing to frame: the camera stays where the new world put it (the template dialog zooms all
// views of an empty world), never at the world size, where the axis views cut what they show.
TEST_F(ZoomTest, AnEmptyWorldLeavesTheCameraWhereItWasWithoutARepaint) {
    worlds->NewWorld(true);
    views.PicBoxFocused = 1;
    vv.shown.clear();
    const double distance = cam(0).dblViewingDistance;
    double at[3];
    engine::camera_location(cam(0).lngSceneCamera, at);
    zoom.ZoomExtentSingle(0);
    EXPECT_EQ(cam(0).dblViewingDistance, distance);
    EXPECT_EQ(distance, 100 * views.Env.WorldSize);
    double after[3];
    engine::camera_location(cam(0).lngSceneCamera, after);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[k], at[k], 1e-6) << k;
    EXPECT_TRUE(vv.shown.empty());
    EXPECT_EQ(engine::camera_current(), cam(1).lngSceneCamera);
}

TEST_F(ZoomTest, CtrlAloneFramesTheWholeWorldAroundTheSelection) {
    std::uint32_t yellow = engine::group_by_name("yellow");
    world.CurrSelEntityType = 1;
    world.CurrSelEntityHandle = yellow;
    zoom.ZoomExtentSingle(0);
    double own = cam(0).dblViewingDistance;
    Box yellow_box{};
    engine::group_bounding_box(yellow, yellow_box.data());
    EXPECT_NEAR(farthest_over_diagonal(0, yellow_box), 1.0 / 3, 0.02 / 3);
    vxp::set_key_down(vxp::key_control, true);
    zoom.ZoomExtentSingle(0);
    EXPECT_GT(cam(0).dblViewingDistance, own * 2);
    vxp::set_key_down(vxp::key_shift, true);  // Ctrl with Shift: the selection's own box
    zoom.ZoomExtentSingle(0);
    EXPECT_NEAR(cam(0).dblViewingDistance, own, own * 1e-6);
}

TEST_F(ZoomTest, CenterObjInViewAimsBySelectionKind) {
    views.PicBoxFocused = 0;
    std::uint32_t blue = engine::group_by_name("blue");
    world.CurrSelEntityType = 1;
    world.CurrSelEntityHandle = blue;
    double distance = cam(0).dblViewingDistance;
    zoom.CenterObjInView();
    double ref[3];
    engine::group_rotate_reference_point(blue, ref);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(cam(0).LookAtPoint[static_cast<std::size_t>(k)], ref[k], 1e-6);
    EXPECT_EQ(cam(0).dblViewingDistance, distance);
    // A background keeps the aim.
    world.CurrSelEntityType = 5;
    zoom.CenterObjInView();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(cam(0).LookAtPoint[static_cast<std::size_t>(k)], ref[k], 1e-6);
}

}  // namespace
}  // namespace braxel
