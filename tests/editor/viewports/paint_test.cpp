/*
 * Checks which viewports a repaint reaches, in what order, and what state it leaves behind. The
 * fixture's vv.shown lists the viewports put on screen, while the engine's current camera tells
 * whom a paint left in charge. A second group paints with a scene camera and a light 100 units
 * away and measures the markers that stand for them, which are rescaled for the distance of the
 * painting camera. The last test checks when overlays and plug-ins get their turn within one
 * paint. Tests clear vv.shown before the paints they want to count.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/support/viewports_fixture.h"
#include "engine/world_calls.h"
#include "prefs/preferences.h"

namespace braxel {
namespace {

// The list is cleared after the world is made, so that it holds just the paints of the test
// itself.
class PaintTest : public test::ViewportsTest {
protected:
    PaintTest() {
        worlds->NewWorld(true);
        vv.shown.clear();
    }
    std::uint32_t cam(int i) { return views.ViewportCams[static_cast<std::size_t>(i)].lngSceneCamera; }
};

// The focused viewport comes last so that its camera is the one left current, which the second
// check relies on.
TEST_F(PaintTest, AllViewportsRepaintWithTheFocusedOneLast) {
    views.PicBoxFocused = 2;
    views.UpdateCameras();
    EXPECT_EQ(vv.shown, (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(engine::camera_current(), cam(2));
    // The picture reached the window.
    vxp::picture_view pv;
    ASSERT_TRUE(vxp::get_window_picture(vv.windows[0], pv));
    EXPECT_EQ(pv.width, 320);
    EXPECT_EQ(pv.height, 240);
}

TEST_F(PaintTest, ACollapsedViewportIsNotPaintedUnlessFocused) {
    // Both sides must be above 75: 76 x 76 is painted, while 75 x 500 and 500 x 75 are not,
    // however long the other side is.
    struct Case {
        float width, height;
        bool painted;
    } cases[] = {{75, 500, false}, {500, 75, false}, {76, 76, true}, {75, 75, false}};
    for (const Case &c : cases) {
        views.Layout.V[1].width = c.width;
        views.Layout.V[1].height = c.height;
        views.PicBoxFocused = 0;
        vv.shown.clear();
        views.UpdateCameras();
        bool painted = std::find(vv.shown.begin(), vv.shown.end(), 1) != vv.shown.end();
        EXPECT_EQ(painted, c.painted) << c.width << " x " << c.height;
        views.PicBoxFocused = 1;  // focused: painted whatever its size
        vv.shown.clear();
        views.UpdateCameras();
        EXPECT_EQ(vv.shown.back(), 1);
    }
}

// Camera 1 is made current first, with viewport 3 focused, so any switch made before the size
// check would show. The width alone is 0, which is enough to stop the paint.
TEST_F(PaintTest, AZeroSizedViewportIsNotRenderedAndLeavesTheCurrentCamera) {
    vxp::set_client_size(vv.windows[3], 0, 240);
    views.PicBoxFocused = 3;
    engine::camera_set_current(cam(1), vv.windows[1]);
    views.picWindow_Paint(3);
    EXPECT_TRUE(vv.shown.empty());
    EXPECT_EQ(engine::camera_current(), cam(1));
}

// Painting viewport 1 has to make its camera current for a while; afterwards camera 3, of the
// focused viewport, must be back.
TEST_F(PaintTest, APaintGivesTheFocusedViewportItsCameraBack) {
    views.PicBoxFocused = 3;
    views.UpdateCamerasSingle(1);
    EXPECT_EQ(vv.shown, (std::vector<int>{1}));
    EXPECT_EQ(engine::camera_current(), cam(3));
}

TEST_F(PaintTest, NoWorldNoPaint) {
    worlds->UnloadWorld();
    views.UpdateCameras();
    views.picWindow_Paint(0);
    EXPECT_TRUE(vv.shown.empty());
}

// The failure is caught inside PaintFromWindowSystem, so no error reaches the caller and the
// camera is given back all the same. The silence after the first report covers other viewports
// too: the failing paint of viewport 0 adds nothing to the log.
TEST_F(PaintTest, AFailingPaintGivesTheCameraBackAndIsReportedOnce) {
    views.PicBoxFocused = 3;
    vv.fail_show = true;
    views.PaintFromWindowSystem(1);
    EXPECT_EQ(engine::camera_current(), cam(3));
    views.PaintFromWindowSystem(1);
    views.PaintFromWindowSystem(0);
    std::string log = log_text();
    EXPECT_NE(log.find("no picture"), std::string::npos);
    // The first and the last occurrence are at the same place exactly when the text occurs once;
    // the last check of this test uses the reverse.
    EXPECT_EQ(log.find("no picture"), log.rfind("no picture"));  // one report, not one a paint
    // Once a paint succeeds, the next failure is reported again.
    vv.fail_show = false;
    views.PaintFromWindowSystem(1);
    vv.fail_show = true;
    views.PaintFromWindowSystem(1);
    log = log_text();
    EXPECT_NE(log.find("no picture"), log.rfind("no picture"));
}

// The painting camera stands at the origin and both markers at (100,0,0), so their distance is
// 100. The preference outlives the test, which is why the destructor sets it back to 35.
class MarkerPaintTest : public PaintTest {
protected:
    MarkerPaintTest() {
        app_prefs().CamLightObjRelativeSize = 35;
        const double origin[3] = {0, 0, 0};
        engine::camera_set_location(cam(0), origin);
        engine::camera_set_zoom(cam(0), 90);
        const double at[3] = {100, 0, 0};
        scene = engine::camera_create("scene");
        engine::camera_set_location(scene, at);
        markers.CameraGrps.Add(scene);
        light = engine::light_create("lamp", at);
        markers.LightGrps.Add(light, 0);
    }
    ~MarkerPaintTest() override { app_prefs().CamLightObjRelativeSize = 35; }
    // The z extent stands for the marker's size, as read from the engine and not from what the
    // marker sets remember.
    double z_extent(std::uint32_t marker) {
        double d[3] = {0, 0, 0};
        engine::group_dimensions(marker, d);
        return d[2];
    }
    std::uint32_t scene = 0, light = 0;
};

TEST_F(MarkerPaintTest, MarkersKeepTheirSizeOnScreen) {
    views.picWindow_Paint(0);
    EXPECT_NEAR(z_extent(markers.CameraGrps.GetCamGrp(scene)), 6.25, 1e-6);
    EXPECT_NEAR(z_extent(markers.LightGrps.GetLightGrp(light)), 5.0, 1e-6);
}

TEST_F(MarkerPaintTest, MarkersAlmostUnderTheCameraAndHiddenOnesKeepTheirSize) {
    // At a distance of 0.0001 the size in proportion would be about 6.25e-6 for the camera marker.
    // The paint leaves the markers as they are instead.
    const double near_it[3] = {100.0001, 0, 0};
    engine::camera_set_location(cam(0), near_it);
    double cam_before = z_extent(markers.CameraGrps.GetCamGrp(scene));
    double light_before = z_extent(markers.LightGrps.GetLightGrp(light));
    views.picWindow_Paint(0);
    EXPECT_DOUBLE_EQ(z_extent(markers.CameraGrps.GetCamGrp(scene)), cam_before);
    EXPECT_DOUBLE_EQ(z_extent(markers.LightGrps.GetLightGrp(light)), light_before);
    // A marker scaled next to nothing does not stay so: a paint from afar gives its size back.
    engine::camera_set_location(cam(0), std::array<double, 3>{0, 0, 0}.data());
    views.picWindow_Paint(0);
    EXPECT_NEAR(z_extent(markers.LightGrps.GetLightGrp(light)), 5.0, 1e-6);

    // From x = -100 the distance is 200 and a visible marker would grow to 12.5. The hidden one
    // keeps the 6.25 of the paint before.
    markers.CameraGrps.HideUnhide(scene, 1);
    engine::camera_set_location(cam(0), std::array<double, 3>{-100, 0, 0}.data());
    views.picWindow_Paint(0);
    EXPECT_NEAR(z_extent(markers.CameraGrps.GetCamGrp(scene)), 6.25, 1e-6);
}

// The sets keep each marker's extent between paints: paints from two distances in turn must size
// the markers for the camera of each paint, and a marker that a set rebuilt or scaled is sized from
// its new extent.
TEST_F(MarkerPaintTest, KeptExtentsFollowEveryScalingAndRebuild) {
    const double far_off[3] = {-300, 0, 0};
    engine::camera_set_location(cam(1), far_off);
    engine::camera_set_zoom(cam(1), 90);
    for (int round = 0; round < 3; ++round) {
        views.picWindow_Paint(1);
        EXPECT_NEAR(z_extent(markers.CameraGrps.GetCamGrp(scene)), 25.0, 1e-6) << round;
        EXPECT_NEAR(z_extent(markers.LightGrps.GetLightGrp(light)), 20.0, 1e-6) << round;
        views.picWindow_Paint(0);
        EXPECT_NEAR(z_extent(markers.CameraGrps.GetCamGrp(scene)), 6.25, 1e-6) << round;
        EXPECT_NEAR(z_extent(markers.LightGrps.GetLightGrp(light)), 5.0, 1e-6) << round;
    }
    // A rebuilt light marker starts at its built size.
    markers.LightGrps.SwitchToDirectional(light);
    views.picWindow_Paint(0);
    EXPECT_NEAR(z_extent(markers.LightGrps.GetLightGrp(light)), 5.0, 1e-6);
    // A scaling by the set is followed too.
    markers.CameraGrps.ScaleGrp(scene, 3);
    views.picWindow_Paint(0);
    EXPECT_NEAR(z_extent(markers.CameraGrps.GetCamGrp(scene)), 6.25, 1e-6);
}

// The expected extents fit distance / (51 - p) with p held to 1 to 50: 100 / 16 = 6.25 for 35, 100
// / 1 for 51 and 99, and 100 / 50 = 2 for 0 and -5. Without the upper bound, 51 would divide by 0.
TEST_F(MarkerPaintTest, ThePreferenceIsHeldToItsRange) {
    struct Case {
        double stored, camera_extent;
    } cases[] = {{35, 6.25}, {51, 100.0}, {99, 100.0}, {-5, 2.0}, {0, 2.0}};
    for (const Case &c : cases) {
        app_prefs().CamLightObjRelativeSize = c.stored;
        views.picWindow_Paint(0);
        EXPECT_NEAR(z_extent(markers.CameraGrps.GetCamGrp(scene)), c.camera_extent, 1e-6) << c.stored;
    }
}

}  // namespace
}  // namespace braxel

namespace braxel {
namespace {

TEST_F(PaintTest, PluginsPaintOnTheRenderContextAfterTheOverlaysBeforeTheScreen) {
    std::vector<std::string> order;
    auto overlays = views.PaintOverlays.subscribe([&](int index) { order.push_back("overlays " + std::to_string(index)); });
    views.PluginPaint = [&](int index, std::uint32_t dc) {
        // The test for a non-zero dc matters because two null contexts would compare equal as
        // well.
        order.push_back("plug-ins " + std::to_string(index) + (dc == views.RenderDC && dc ? " render dc" : " other dc"));
        EXPECT_TRUE(vv.shown.empty());  // not on screen yet
    };
    views.picWindow_Paint(2);
    EXPECT_EQ(order, (std::vector<std::string>{"overlays 2", "plug-ins 2 render dc"}));
    EXPECT_EQ(vv.shown, std::vector<int>{2});
    // The callback refers to the local list, and the viewports outlive this body, so it has to be
    // taken out before the list is gone.
    views.PluginPaint = nullptr;
}

}  // namespace
}  // namespace braxel
