// The world walk on small trees built by hand: order, z-buffer modes, fit checks and time limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/static_object.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "render/raster/span_routines.h"
#include "render/renderer_state.h"
#include "render/walk/world_walk.h"
#include "support/polygon_maker.h"
#include "support/report_capture.h"
#include "support/world_fixture.h"
#include "vornix.h"
#include "vxplatform/clock.h"

namespace {

constexpr int W = 32, H = 24;

void free_tree(bsp_node *node) {
    if (!node) return;
    free_tree(node->front);
    free_tree(node->back);
    free_bsp_node(node);
}

class WorldWalk : public vxtest::world_test {
protected:
    void SetUp() override {
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        init_draw_y_line_table();
        const double location[3] = {0, 0, 0}, direction[3] = {-1, 0, 0};
        cam = camera_init("walk", W, H, 90, 0, 0, location, direction, 1.0);
        ASSERT_NE(cam, nullptr);
        camera_add_camera(cam, &world_lists.cameras);
        set_current_camera(cam);
        pixels.assign(W * H, 0);
        init_draw_buffer(&picture, 2);
        ASSERT_EQ(set_buffer_dimentions_advanced(&picture, W, H, 0, 1, pixels.data()), 0);
        init_renderer_buffers();
        root = init_bsp_node();
    }
    void TearDown() override {
        free_renderer_buffers();
        free_tree(root);
        world_test::TearDown();
    }
    // A square facing the camera at depth x, half size s, centred at (y, z), of one colour.
    polygon *square(double x, double s, double y, double z, std::uint16_t colour) {
        polygon *p = vxtest::make_polygon("sq", {{x, y - s, z - s}, {x, y + s, z - s}, {x, y + s, z + s}, {x, y - s, z + s}});
        if (p->plane[0] < 0) polygon_flip_visible_side(p);
        p->pixel = static_cast<std::int16_t>(colour);
        p->brightness = 8;
        p->draw_type = DRAW_TYPE_COLOUR_FILL;
        return p;
    }
    static void add(bsp_node *node, polygon *p) {
        p->next = node->polygons;
        node->polygons = p;
    }
    // '.' background, 'A' / 'B' for the two colours used.
    std::string map() const {
        std::string out;
        for (int r = 0; r < H; ++r) {
            for (int c = 0; c < W; ++c) {
                std::uint16_t p = pixels[r * W + c];
                out += p == 0 ? '.' : p == colour_a ? 'A' : p == colour_b ? 'B' : '?';
            }
            out += '\n';
        }
        return out;
    }

    static constexpr std::uint16_t colour_a = 0xF800, colour_b = 0x001F;
    camera *cam = nullptr;
    std::vector<std::uint16_t> pixels;
    draw_buffer picture;
    bsp_node *root = nullptr;
};

TEST(DirtyBufferSize, OneBitPerPixelInWholeBlocks) {
    struct { int bytes, size; } cases[] = {{1, 32}, {512, 32}, {513, 64}, {640 * 480 * 2, 640 * 480 / 8}};
    for (auto c : cases) EXPECT_EQ(get_dirty_buffer_size(c.bytes), c.size) << c.bytes;
}

// The near square (A, at depth 5) hides part of the far one (B, at depth 10) in every z-buffer
// mode, whatever order the node lists them in.
TEST_F(WorldWalk, NearPolygonsHideFarOnesInEveryZBufferMode) {
    polygon *near = square(-5, 1.5, -1.5, 1.0, colour_a);
    polygon *far = square(-10, 4, 2, -1, colour_b);
    // The near square lies in front of the root's plane (the camera's side), the far one behind.
    root->plane[0] = 1, root->plane[1] = 0, root->plane[2] = 0, root->plane[3] = 7;
    root->front = init_bsp_node();
    root->back = init_bsp_node();
    root->front->parent = root->back->parent = root;
    add(root->front, near);
    add(root->back, far);
    // Near: columns 6-15, rows 4-13; far: columns 13-25, rows 7-19.
    const std::string expected =
        "................................\n"
        "................................\n"
        "................................\n"
        "................................\n"
        "......AAAAAAAAAA................\n"
        "......AAAAAAAAAA................\n"
        "......AAAAAAAAAA................\n"
        "......AAAAAAAAAABBBBBBBBBB......\n"
        "......AAAAAAAAAABBBBBBBBBB......\n"
        "......AAAAAAAAAABBBBBBBBBB......\n"
        "......AAAAAAAAAABBBBBBBBBB......\n"
        "......AAAAAAAAAABBBBBBBBBB......\n"
        "......AAAAAAAAAABBBBBBBBBB......\n"
        "......AAAAAAAAAABBBBBBBBBB......\n"
        ".............BBBBBBBBBBBBB......\n"
        ".............BBBBBBBBBBBBB......\n"
        ".............BBBBBBBBBBBBB......\n"
        ".............BBBBBBBBBBBBB......\n"
        ".............BBBBBBBBBBBBB......\n"
        ".............BBBBBBBBBBBBB......\n"
        "................................\n"
        "................................\n"
        "................................\n"
        "................................\n";
    for (int mode : {0, 1, 2}) {
        render_settings.zbuffer_mode = mode;
        std::fill(pixels.begin(), pixels.end(), 0);
        ASSERT_EQ(draw_world(&picture, root, cam, nullptr), 0);
        EXPECT_EQ(map(), expected) << "z-buffer mode " << mode;
    }
    // Mode 2 depth-tests, so it does not depend on the walk: both in one node, far one first.
    root->front->polygons = root->back->polygons = nullptr;
    near->next = far->next = nullptr;
    add(root, near);
    add(root, far);
    render_settings.zbuffer_mode = 2;
    std::fill(pixels.begin(), pixels.end(), 0);
    ASSERT_EQ(draw_world(&picture, root, cam, nullptr), 0);
    EXPECT_EQ(map(), expected);
}

TEST_F(WorldWalk, APictureLargerThanTheBufferDrawsNoWorld) {
    add(root, square(-5, 1, 0, 0, colour_a));
    ASSERT_EQ(set_buffer_dimentions_advanced(&picture, W / 2, H, 0, 1, pixels.data()), 0);
    vxtest::report_capture reports;
    EXPECT_EQ(draw_world(&picture, root, cam, nullptr), -1);
    EXPECT_EQ(reports.text(), "draw_world: rendered picture doesnt fit to buffer\n");
    for (auto p : pixels) EXPECT_EQ(p, 0);
}

TEST_F(WorldWalk, TheTimeLimitStopsTheWalkAtAClockReading) {
    vxp::fake_clock clock(5000);
    render_settings.zbuffer_mode = 0;
    render_settings.maximum_rendering_time = 0;
    // A chain of 40 nodes down the back side, each with one small square further away.
    bsp_node *node = root;
    for (int i = 0; i < 40; ++i) {
        node->plane[0] = 1, node->plane[1] = node->plane[2] = 0, node->plane[3] = 2.0 + i;
        node->box_test = 0;
        // About a pixel wide on the screen, one beside the other from px -12 on.
        double depth = 2.5 + i;
        add(node, square(-depth, 0.6 * depth / 16, (-12 + 0.6 * i) * depth / 16, 0, i < 20 ? colour_a : colour_b));
        if (i < 39) {
            node->back = init_bsp_node();
            node->back->parent = node;
            node = node->back;
        }
    }
    walk.frame_start = clock.milliseconds() - 1;  // a millisecond already passed
    walk.node_counters[0] = 0;
    ASSERT_EQ(draw_world(&picture, root, cam, nullptr), 0);
    std::string drawn = map();
    EXPECT_NE(drawn.find('A'), std::string::npos);
    EXPECT_EQ(drawn.find('B'), std::string::npos);  // nodes past the 20th were never walked
    EXPECT_EQ(renderer.time_limit_exceeded, 0);      // cleared for the dynamic objects
    // With time to spare the far squares show.
    render_settings.maximum_rendering_time = 1000000;
    std::fill(pixels.begin(), pixels.end(), 0);
    ASSERT_EQ(draw_world(&picture, root, cam, nullptr), 0);
    EXPECT_NE(map().find('B'), std::string::npos);
}

TEST_F(WorldWalk, ObjectsPlacingEachOtherWithoutEndStopAtADepthLimit) {
    render_settings.zbuffer_mode = 0;
    add(root, square(-5, 1, 0, 0, colour_a));
    // A module whose tree places the module itself again.
    world_module module;
    module.bsp_root = root;
    static_object self;
    self.module = &module;
    root->objects = &self;
    vxtest::report_capture reports;
    EXPECT_EQ(draw_world(&picture, root, cam, nullptr), 0);
    root->objects = nullptr;
    EXPECT_EQ(reports.text(), "draw_static_objects: objects nested too deeply\n");
    EXPECT_NE(map().find('A'), std::string::npos);
}

}  // namespace
