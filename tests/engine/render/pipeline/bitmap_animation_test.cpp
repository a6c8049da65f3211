// 2D bitmap animations while polygons are drawn: frames advance by drawn frames or by time, a
// family advances once per frame, and bitmaps are mirrored for the side a polygon is seen from.
#include <gtest/gtest.h>

#include <vector>

#include "core/camera/camera.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "render/pipeline/polygon_pipeline.h"
#include "render/raster/span_routines.h"
#include "render/renderer_state.h"
#include "support/bitmap_maker.h"
#include "support/polygon_maker.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

constexpr int FRONT = 1, SIDE = 3;

class BitmapAnimation : public vxtest::world_test {
protected:
    void SetUp() override {
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        const double location[3] = {0, 0, 0}, direction[3] = {-1, 0, 0};
        cam = camera_init("viewer", 64, 48, 90, 0, 0, location, direction, 1.0);
        ASSERT_NE(cam, nullptr);
        camera_add_camera(cam, &world_lists.cameras);
        set_current_camera(cam);
        // A wall at x = -10 facing the camera (+x), its u running 0 .. 1 along y.
        wall = vxtest::make_polygon("wall", {{-10, -1, -1}, {-10, 1, -1}, {-10, 1, 1}, {-10, -1, 1}});
        if (wall->plane[0] < 0) polygon_flip_visible_side(wall);
        double u = 0;
        for (point *p = wall->points; p; p = p->next) p->u = u++;
    }
    void TearDown() override {
        free_polygon(wall);
        world_test::TearDown();
    }
    vornix_handle bitmap(const char *name) { return vxtest::make_plain_bitmap(name)->handle; }
    // An animation of three frames in the list with the given frame times.
    vornix_handle animation(int list, std::vector<int> times) {
        const vornix_handle a = VORNIX_animation_create("anim");
        for (const char *name : {"F0", "F1", "F2"}) VORNIX_animation_add_bitmap(a, list, bitmap(name), -1);
        EXPECT_EQ(VORNIX_animation_set_times(a, times.data(), static_cast<int>(times.size())), 0);
        return a;
    }
    int update() {
        VORNIX_polygon_update_animation(wall->handle, cam->handle);
        return wall->rare().animation_frame;
    }
    std::vector<double> us() const {
        std::vector<double> out;
        for (point *p = wall->points; p; p = p->next) out.push_back(p->u);
        return out;
    }

    camera *cam = nullptr;
    polygon *wall = nullptr;
};

TEST_F(BitmapAnimation, FramesAdvanceByDrawnFrames) {
    motion_settings.animation_speed_units = 0;
    const vornix_handle a = animation(FRONT, {2, 1, 1});
    ASSERT_EQ(VORNIX_polygon_set_animation(wall->handle, a), 0);
    // Frame 0 shows twice, the others once each, then it starts again.
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i) {
        const int frame = wall->rare().animation_frame;
        update();
        shown.push_back(frame);
        ASSERT_NE(wall->bitmap, nullptr);
        EXPECT_EQ(wall->bitmap->handle, VORNIX_animation_get_bitmap(a, FRONT, frame));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 2, 0, 0}));
}

TEST_F(BitmapAnimation, TimedFramesAdvanceAfterTheirTimeInHundredths) {
    motion_settings.animation_speed_units = 1;
    const vornix_handle a = animation(FRONT, {5, 2, 2});
    ASSERT_EQ(VORNIX_polygon_set_animation(wall->handle, a), 0);
    EXPECT_EQ(update(), 0);  // the first frame starts its time now
    clock.advance(49);
    EXPECT_EQ(update(), 0);
    clock.advance(1);
    EXPECT_EQ(update(), 1);  // 50 ms
    clock.advance(19);
    EXPECT_EQ(update(), 1);
    clock.advance(1);
    EXPECT_EQ(update(), 2);
    clock.advance(20);
    EXPECT_EQ(update(), 0);  // wraps
}

// A polygon seen from its left and from its right shows the side bitmap mirrored one way and not
// the other; mirroring twice gives the bitmap coordinates back.
TEST_F(BitmapAnimation, SideBitmapsAreMirroredForTheSideTheyAreSeenFrom) {
    const vornix_handle a = animation(SIDE, {50, 50, 50});
    VORNIX_animation_add_bitmap(a, FRONT, bitmap("FRONT"), -1);
    ASSERT_EQ(VORNIX_polygon_set_animation(wall->handle, a), 0);
    const std::vector<double> plain = us();
    // Seen from the side (the eye level with the wall's plane) on either hand.
    auto look_from = [&](double y) {
        const double location[3] = {-10 + 1e-3, y, 0};
        camera_set_location(cam, location);
        update();
        return wall->rare().mirrored;
    };
    const int left = look_from(-20), right = look_from(20);
    EXPECT_NE(left, right);
    EXPECT_EQ(us() == plain, right == 0);
    look_from(-20);
    EXPECT_EQ(us() == plain, left == 0);
    // Straight ahead the front bitmap shows, never mirrored.
    const double ahead[3] = {0, 0, 0};
    camera_set_location(cam, ahead);
    update();
    EXPECT_EQ(wall->rare().mirrored, 0);
    EXPECT_EQ(us(), plain);
}

// The pieces of one family advance once per drawn frame, whichever piece is drawn first.
TEST_F(BitmapAnimation, AFamilyAdvancesOncePerFrame) {
    motion_settings.animation_speed_units = 0;
    const vornix_handle a = animation(FRONT, {1, 1, 1});
    polygon *piece = vxtest::make_polygon("piece", {{-10, 1, -1}, {-10, 2, -1}, {-10, 2, 1}, {-10, 1, 1}});
    if (piece->plane[0] < 0) polygon_flip_visible_side(piece);
    ASSERT_EQ(VORNIX_polygon_set_animation(wall->handle, a), 0);
    ASSERT_EQ(VORNIX_polygon_set_animation(piece->handle, a), 0);
    polygon *family = nullptr;
    ASSERT_EQ(add_polygon_family_list(&family, wall), 0);
    ASSERT_EQ(add_polygon_family_list(&family, piece), 0);
    render_settings.frame_counter = 100;
    wall->set_rare(&polygon_rare::frame_stamp, 0);
    piece->set_rare(&polygon_rare::frame_stamp, 0);
    // A picture to draw into.
    init_draw_y_line_table();
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(cam->width) * cam->height);
    cam->draw_target = pixels.data();
    cam->draw_target_pitch = cam->width;
    init_renderer_buffers();
    ASSERT_EQ(size_renderer_buffers(cam->width, cam->height), 0);
    for (int frame = 0; frame < 2; ++frame) {
        render_polygon(wall, cam);
        render_polygon(piece, cam);
        ++render_settings.frame_counter;
    }
    EXPECT_EQ(wall->rare().animation_frame, 2);
    EXPECT_EQ(piece->rare().animation_frame, 2);
    polygon_remove_from_family_list(&family, piece);
    polygon_remove_from_family_list(&family, wall);
    free_polygon(piece);
    free_renderer_buffers();
}

}  // namespace
