// Picking: window pixels to world points and back through the current camera, at window size and
// with a smaller picture; edges, layers and the movement exports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/camera/camera.h"
#include "core/collision/picking.h"
#include "render/rendering_manager.h"
#include "vxplatform/display.h"
#include "vxplatform/windows.h"
#include "support/scene_fixture.h"

namespace {

// A 640 x 480 window that the current camera renders into, at the full picture budget or at a
// quarter of it (a 320 x 240 picture stretched onto the window).
class Picking : public vxtest::scene_test, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        scene_test::SetUp();
        vxp::window_desc desc;
        desc.width = 640;
        desc.height = 480;
        window = vxp::register_host_window(desc);
        VORNIX_engine_set_picture_quality(GetParam());
        ASSERT_EQ(VORNIX_camera_set_current(world_lists.cameras->handle, window), 0);
        ASSERT_EQ(world_lists.cameras->width, GetParam() == 76800 ? 320 : 640);
    }
    void TearDown() override {
        scene_test::TearDown();
        reset_rendering_manager();
        vxp::destroy_window(window);
    }
    vxp::window_id window = 0;
};

INSTANTIATE_TEST_SUITE_P(Budgets, Picking, ::testing::Values(640 * 480, 76800));

struct projection_case {
    const char *name;
    double point[3];
    int result;
    int pixel[2];
};

const projection_case projection_cases[] = {
    {"straight ahead", {-10, 0, 0}, 0, {320, 240}},
    {"behind", {10, 0, 0}, 2, {320, 240}},
    {"right of the picture", {-10, 20, 0}, 1, {960, 240}},
    {"above", {-10, 0, 2.5}, 0, {320, 160}},
};

TEST_P(Picking, WorldPointsProjectToWindowPixels) {
    for (const projection_case &c : projection_cases) {
        SCOPED_TRACE(c.name);
        int pixel[2] = {-5, -5};
        EXPECT_EQ(VORNIX_engine_3D_point_to_2D(c.point, pixel), c.result);
        EXPECT_EQ((std::vector<int>{pixel[0], pixel[1]}), (std::vector<int>{c.pixel[0], c.pixel[1]}));
    }
}

TEST_P(Picking, APixelPicksTheWallBehindIt) {
    polygon *wall = add_wall_x(-10, 5, false);
    double point[3];
    vornix_handle object = 7, hit = 0;
    ASSERT_EQ(VORNIX_engine_2D_point_to_3D(400, 240, point, &object, &hit), 0);
    EXPECT_EQ(hit, wall->handle);
    EXPECT_EQ(object, 0u);
    EXPECT_NEAR(point[0], -10, 1e-9);
    EXPECT_NEAR(point[1], 2.5, 1e-9);
    EXPECT_NEAR(point[2], 0, 1e-9);
    EXPECT_EQ(VORNIX_engine_get_polygon_at_point_2D(400, 240), wall->handle);
    EXPECT_EQ(VORNIX_engine_mark_polygon_at_point(400, 240), 0);
    EXPECT_EQ(world_lists.marked_polygon, wall);

    // The sky: nothing under the corner pixel.
    EXPECT_EQ(VORNIX_engine_2D_point_to_3D(0, 0, point, &object, &hit), -1);
    EXPECT_EQ(hit, 0u);
    EXPECT_EQ(VORNIX_engine_get_polygon_at_point_2D(0, 0), 0u);
    EXPECT_EQ(VORNIX_engine_get_object_at_point_2D(0, 0), 0u);
    EXPECT_EQ(VORNIX_engine_mark_polygon_at_point(0, 0), -1);

    // A drag of 80 pixels to the right at the wall's depth.
    const double on_wall[3] = {-10, 0, 0};
    double moved[3];
    ASSERT_EQ(VORNIX_engine_translate_movement_on_screen_to_world(on_wall, moved, 80, 0), 0);
    EXPECT_NEAR(moved[1], 2.5, 1e-9);
    const double plane[4] = {1, 0, 0, 10};
    ASSERT_EQ(VORNIX_engine_2D_point_to_3D_point_on_plane(400, 240, plane, point), 0);
    EXPECT_NEAR(point[1], 2.5, 1e-9);
}

TEST_P(Picking, EdgesAreClippedToTheView) {
    const double behind_a[3] = {5, -1, 0}, behind_b[3] = {9, 1, 0};
    int a[2], b[2];
    EXPECT_EQ(VORNIX_engine_3D_edge_to_2D(behind_a, behind_b, a, b), 1);
    EXPECT_EQ((std::vector<int>{a[0], a[1], b[0], b[1]}), (std::vector<int>{0, 0, 1000, 1000}));
    const double in_a[3] = {-10, 0, 0}, in_b[3] = {-10, 0, 2.5};
    EXPECT_EQ(VORNIX_engine_3D_edge_to_2D(in_a, in_b, a, b), 2);
    EXPECT_EQ((std::vector<int>{a[0], a[1], b[0], b[1]}), (std::vector<int>{320, 240, 320, 160}));
    const double across[3] = {-10, 0, 0}, far_right[3] = {-10, 40, 0};
    double ca[3], cb[3];
    EXPECT_EQ(VORNIX_engine_clip_edge(across, far_right, ca, cb), 3);
    EXPECT_NEAR(cb[1], 10, 1e-3) << "cut at the right plane";
}

TEST_P(Picking, LayersAreCheckedAndPickedInPercent) {
    EXPECT_EQ(VORNIX_engine_add_layer(50, 10, 50, 90, 0, 0), 0u);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "VORNIX_engine_add_layer: Out of range parameters");
    EXPECT_EQ(boxes.boxes()[0].caption, "VORNIX_engine_add_layer");
    EXPECT_EQ(world_lists.layers, nullptr);
    vornix_handle layer = VORNIX_engine_add_layer(10, 10, 50, 50, 0, 0);
    ASSERT_NE(layer, 0u);
    EXPECT_EQ(VORNIX_engine_get_layer_at_2D_point(200, 200), layer);  // 31 %, 42 %
    EXPECT_EQ(VORNIX_engine_get_layer_at_2D_point(400, 200), 0u);     // 62 %
}

TEST_P(Picking, MovementExportsReportTheHit) {
    polygon *wall = add_wall_x(-10, 5, false);
    const double start[3] = {0, 0, 0}, end[3] = {-20, 0, 0}, short_end[3] = {-5, 0, 0};
    vornix_handle hit = 9, object = 9;
    double point[3];
    EXPECT_EQ(VORNIX_engine_is_movement_possible(start, end, &hit, point, &object), 0);
    EXPECT_EQ(hit, wall->handle);
    EXPECT_EQ(point[0], -10.0);
    EXPECT_EQ(VORNIX_engine_is_movement_possible(start, short_end, &hit, point, &object), 1);
    EXPECT_EQ(hit, 0u);
    EXPECT_EQ(object, 0u);
    EXPECT_EQ((std::vector<double>{point[0], point[1], point[2]}), (std::vector<double>{0, 0, 0}));
    // The camera at the origin looks along minus its x axis, which is the world's x axis here.
    const double camera_end[3] = {-20, 0, 0};
    EXPECT_EQ(VORNIX_engine_is_movement_possible_camera_space(start, camera_end, &hit, point, &object), 0);
}

// Pixels and points far outside the window neither wrap round nor flip side: pixels are taken as
// the numbers they are, and a projection beyond the int range gives its nearest end.
TEST_P(Picking, FarPixelsAndPointsKeepTheirSide) {
    constexpr int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    int pixel[2];
    const double far_right[3] = {-10, 1e30, -1e30}, far_left[3] = {-10, -1e30, 1e30};
    EXPECT_EQ(VORNIX_engine_3D_point_to_2D(far_right, pixel), 1);
    EXPECT_EQ((std::vector<int>{pixel[0], pixel[1]}), (std::vector<int>{most, most}));
    EXPECT_EQ(VORNIX_engine_3D_point_to_2D(far_left, pixel), 1);
    EXPECT_EQ((std::vector<int>{pixel[0], pixel[1]}), (std::vector<int>{least, least}));
    const double nowhere[3] = {-10, std::nan(""), 0};
    EXPECT_EQ(VORNIX_engine_3D_point_to_2D(nowhere, pixel), -1);
    EXPECT_EQ((std::vector<int>{pixel[0], pixel[1]}), (std::vector<int>{0, 0}));

    // A missed ray gives its direction (camera coordinates): the extreme pixels lie on their own sides.
    double point[3];
    vornix_handle object, hit;
    EXPECT_EQ(VORNIX_engine_2D_point_to_3D(least, least, point, &object, &hit), -1);
    EXPECT_LT(point[1], 0) << "left";
    EXPECT_GT(point[2], 0) << "up";
    EXPECT_EQ(VORNIX_engine_2D_point_to_3D(most, most, point, &object, &hit), -1);
    EXPECT_GT(point[1], 0) << "right";
    EXPECT_LT(point[2], 0) << "down";

    // A drag that ends beyond the int range of pixels goes the way it was dragged.
    const double ahead[3] = {-10, 0, 0};
    double moved[3];
    ASSERT_EQ(VORNIX_engine_translate_movement_on_screen_to_world(ahead, moved, most, least), 0);
    EXPECT_GT(moved[1], 1e6);
    EXPECT_GT(moved[2], 1e6);

    // The centre of a rectangle at the right end of the int range lies far beyond a wide wall
    // (its sum of edges does not wrap round to a pixel at the window's left edge).
    add_wall_x(-10, 1000, false);
    const vornix_handle cam = world_lists.cameras->handle;
    double location[3];
    EXPECT_EQ(VORNIX_camera_get_location_to_fit_rectangle(cam, most - 1, 0, most, 480, location), -1);
    EXPECT_EQ(VORNIX_camera_get_location_to_fit_rectangle(cam, least, least, most, most, location), 0);
    EXPECT_TRUE(std::isfinite(location[0]));
}

class UnmeasuredWindow : public vxtest::scene_test {};

TEST_F(UnmeasuredWindow, PickingGivesMinusOneBeforeTheWindowIsMeasured) {
    add_wall_x(-10, 5, false);
    double point[3];
    vornix_handle object, hit;
    int pixel[2];
    const double ahead[3] = {-10, 0, 0};
    EXPECT_EQ(VORNIX_engine_2D_point_to_3D(320, 240, point, &object, &hit), -1);
    EXPECT_EQ(VORNIX_engine_3D_point_to_2D(ahead, pixel), -1);
    EXPECT_EQ(VORNIX_engine_get_layer_at_2D_point(1, 1), 0u);
}

TEST_F(UnmeasuredWindow, TheResolutionIsTheDisplayMode) {
    const vxp::display_mode before = vxp::display_get_mode();
    ASSERT_EQ(vxp::display_set_mode(1280, 1024, 24), 0);
    int width = 0, height = 0, bits = 0;
    EXPECT_EQ(VORNIX_engine_get_resolution(&width, &height, &bits), 0);
    EXPECT_EQ((std::vector<int>{width, height, bits}), (std::vector<int>{1280, 1024, 24}));
    EXPECT_EQ(VORNIX_engine_get_resolution(&width, nullptr, &bits), -1);
    vxp::display_host_set_mode(before);
}

}  // namespace
