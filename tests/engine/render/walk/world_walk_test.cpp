// The world walk on small trees built by hand: order, z-buffer modes, fit checks and time limit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/static_object.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/groups/group.h"
#include "core/math/matrix.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "render/raster/span_routines.h"
#include "render/renderer_state.h"
#include "formats/anim3d/anim3d.h"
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
        for (auto &o : objects) free_tree(o->module.bsp_root);
        walk_update_3d_frame = dynamic_update_3D_animation_frame;
        world_test::TearDown();
    }
    // A dynamic object at (x, y, z) whose module holds the polygon (in the object's own space).
    dynamic_object *object(double x, double y, double z, polygon *p) {
        auto &parts = objects.emplace_back(std::make_unique<object_parts>());
        parts->module.bsp_root = init_bsp_node();
        add(parts->module.bsp_root, p);
        parts->object.module = &parts->module;
        const double location[3] = {x, y, z};
        dynamic_set_location(&parts->object, location);
        return &parts->object;
    }
    // The root splits at x = -7: nearer things (front, the camera's side) and farther ones (back).
    void split_root() {
        root->plane[0] = 1, root->plane[1] = 0, root->plane[2] = 0, root->plane[3] = 7;
        root->front = init_bsp_node();
        root->back = init_bsp_node();
        root->front->parent = root->back->parent = root;
    }
    static void add_object(bsp_node *node, dynamic_object *o, int list = 0) {
        o->node_next = node->dynamic_objects[list];
        node->dynamic_objects[list] = o;
        for (bsp_node *n = node; n; n = n->parent) ++n->dynamic_count;
    }
    std::uint16_t pixel(int row, int column) const { return pixels[row * W + column]; }
    int draw(dynamic_object *world_list = nullptr) {
        std::fill(pixels.begin(), pixels.end(), 0);
        return draw_world(&picture, root, cam, world_list);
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
                out += p == 0 ? '.' : p == colour_a ? 'A' : p == colour_b ? 'B' : p == colour_c ? 'C' : '?';
            }
            out += '\n';
        }
        return out;
    }

    static constexpr std::uint16_t colour_a = 0xF800, colour_b = 0x001F, colour_c = 0x07E0;
    camera *cam = nullptr;
    std::vector<std::uint16_t> pixels;
    draw_buffer picture;
    bsp_node *root = nullptr;
    struct object_parts {
        dynamic_object object;
        world_module module;
    };
    std::vector<std::unique_ptr<object_parts>> objects;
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

// Each case puts a small square 5 units ahead and a large one 10 units ahead, one of them in the
// world and the other in a dynamic object; the near one covers the centre, the far one shows around
// it, in every z-buffer mode (0: at the object's node; 1 and 2: after the world, depth-tested).
TEST_F(WorldWalk, DynamicObjectsAndTheWorldHideEachOtherInEveryZBufferMode) {
    struct {
        bool object_is_near;
        int mode;
    } cases[] = {{true, 0}, {true, 1}, {true, 2}, {false, 0}, {false, 1}, {false, 2}};
    for (auto c : cases) {
        free_tree(root);
        root = init_bsp_node();
        split_root();
        const double near_depth = -5, far_depth = -10;
        dynamic_object *o = nullptr;
        if (c.object_is_near) {
            o = object(near_depth, 0, 0, square(0, 1, 0, 0, colour_a));
            add_object(root->front, o);
            add(root->back, square(far_depth, 3, 0, 0, colour_b));
        } else {
            o = object(far_depth, 0, 0, square(0, 3, 0, 0, colour_b));
            add_object(root->back, o);
            add(root->front, square(near_depth, 1, 0, 0, colour_a));
        }
        render_settings.zbuffer_mode = c.mode;
        ASSERT_EQ(draw(o), 0);
        EXPECT_EQ(pixel(12, 16), colour_a) << "object near " << c.object_is_near << ", mode " << c.mode;
        EXPECT_EQ(pixel(12, 11), colour_b) << "object near " << c.object_is_near << ", mode " << c.mode;
        EXPECT_EQ(render_settings.zbuffer_mode, c.mode) << "the mode comes back after the objects";
    }
}

// Objects sharing a node list are drawn nearest first (the coverage bits keep the first pixel);
// at the same distance the list order decides.
TEST_F(WorldWalk, ObjectsOfOneNodeAreDrawnNearestFirst) {
    render_settings.zbuffer_mode = 0;
    dynamic_object *near = object(-5, 0, 0, square(0, 1, 0, 0, colour_a));
    dynamic_object *far = object(-10, 0, 0, square(0, 3, 0, 0, colour_b));
    add_object(root, near);
    add_object(root, far);  // the far one heads the list
    ASSERT_EQ(draw(), 0);
    EXPECT_EQ(pixel(12, 16), colour_a);
    EXPECT_EQ(pixel(12, 11), colour_b);

    // Two at one distance, overlapping in the middle: the first of the list wins there.
    root->dynamic_objects[0] = nullptr;
    dynamic_object *left = object(-8, 0, 0, square(0, 1, -0.5, 0, colour_a));
    dynamic_object *right = object(-8, 0, 0, square(0, 1, 0.5, 0, colour_b));
    for (bool left_first : {true, false}) {
        root->dynamic_objects[0] = nullptr;
        add_object(root, left_first ? right : left);
        add_object(root, left_first ? left : right);
        ASSERT_EQ(draw(), 0);
        EXPECT_EQ(pixel(12, 16), left_first ? colour_a : colour_b);
    }
}

TEST_F(WorldWalk, DisabledObjectsAreNotDrawn) {
    render_settings.zbuffer_mode = 0;
    dynamic_object *a = object(-5, 0, 0, square(0, 1, 0, 0, colour_a));
    dynamic_object *b = object(-10, 0, 0, square(0, 3, 0, 0, colour_b));
    add_object(root, a);
    add_object(root, b);
    // A sort value left from an earlier frame does not bring a disabled object back.
    b->disabled = 1;
    b->distance_to_camera = 1;
    ASSERT_EQ(draw(), 0);
    EXPECT_EQ(pixel(12, 16), colour_a);
    EXPECT_EQ(pixel(12, 11), 0);
    // Alone in its list, and in the z-buffer modes.
    root->dynamic_objects[0] = b;
    b->node_next = nullptr;
    for (int mode : {0, 1}) {
        render_settings.zbuffer_mode = mode;
        ASSERT_EQ(draw(b), 0);
        EXPECT_EQ(pixel(12, 16), 0) << mode;
    }
}

// The object's matrix places and turns its polygons, and their back faces are culled where the
// turned polygon faces away.
TEST_F(WorldWalk, ObjectPolygonsAreDrawnThroughTheObjectsMatrix) {
    render_settings.zbuffer_mode = 0;
    // Two squares at y = +2 of the object's space: A faces +x, B faces -x.
    polygon *faces_plus_x = square(0, 1, 2, 0, colour_a);
    polygon *faces_minus_x = square(0, 1, 2, 0, colour_b);
    polygon_flip_visible_side(faces_minus_x);
    dynamic_object *o = object(-10, 0, 0, faces_plus_x);
    add(o->module->bsp_root, faces_minus_x);
    add_object(root, o);
    ASSERT_EQ(draw(), 0);
    // Unturned: A faces the camera, at y = 2 (right of the centre, column 16 + 1.6 * 2).
    EXPECT_EQ(pixel(12, 19), colour_a);
    EXPECT_EQ(pixel(12, 12), 0);
    // Turned half a circle about z: B now faces the camera, at y = -2 (left of the centre).
    double half_turn[16];
    init_rotate_z_mat(half_turn, 3.14159265358979323846);
    set_mat_translation(half_turn, -10, 0, 0);
    copy_mat(o->transformation, half_turn);
    ASSERT_EQ(draw(), 0);
    EXPECT_EQ(pixel(12, 12), colour_b);
    EXPECT_EQ(pixel(12, 19), 0);
}

// An object's 3D-animation frame is made once per frame, before its first node is walked, however
// many nodes its tree has.
TEST_F(WorldWalk, AnObjectsAnimationFrameIsMadeOncePerFrame) {
    static int calls;
    calls = 0;
    walk_update_3d_frame = [](dynamic_object *) { return ++calls, 0; };
    render_settings.zbuffer_mode = 0;
    dynamic_object *o = object(-10, 0, 0, square(0, 1, 0, 0, colour_a));
    bsp_node *child = init_bsp_node();
    child->parent = o->module->bsp_root;
    o->module->bsp_root->front = child;
    add(child, square(0, 0.5, 2, 0, colour_a));
    add_object(root, o);
    ASSERT_EQ(draw(), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(o->frame_3d_up_to_date, 1);
    ASSERT_EQ(draw(), 0);
    EXPECT_EQ(calls, 1) << "up to date until the motion step marks it again";
    o->frame_3d_up_to_date = 0;
    ASSERT_EQ(draw(), 0);
    EXPECT_EQ(calls, 2);
}

// Three squares side by side: A of the house, B of its door, C of a tree. The tree's square lies in
// the root, the house's deeper down: the walk goes on through nodes whose polygons are left out.
TEST_F(WorldWalk, TheRenderGroupDrawsOnlyItsEnabledParts) {
    render_settings.zbuffer_mode = 0;
    group *house = group_create(&world_lists.groups, "house");
    group *door = group_create(&world_lists.groups, "door");
    group *tree = group_create(&world_lists.groups, "tree");
    ASSERT_EQ(group_set_father(door, house), 0);
    polygon *a = square(-10, 1, -2.5, 0, colour_a), *b = square(-10, 1, 0, 0, colour_b), *c = square(-10, 1, 2.5, 0, colour_c);
    a->group = house, b->group = door, c->group = tree;
    add(root, c);
    bsp_node *node = root;
    for (polygon *p : {a, b}) {
        node->back = init_bsp_node();
        node->back->parent = node;
        node = node->back;
        add(node, p);
    }
    auto row = [&](const char *middle) {
        std::string blank(W, '.'), out;
        for (int r = 0; r < H; ++r) out += (r >= 10 && r <= 13 ? std::string(middle) : blank) + "\n";
        return out;
    };
    struct {
        group *to_render;
        bool door_disabled;
        const char *middle;
    } cases[] = {
        {nullptr, false, "..........AAAABBBBCCCC.........."},
        {house, false, "..........AAAABBBB.............."},
        {house, true, "..........AAAA.................."},
        {door, false, "..............BBBB.............."},
        {tree, false, "..................CCCC.........."},
    };
    for (auto c : cases) {
        world_lists.group_to_render = c.to_render;
        group_set_disabled(door, c.door_disabled);
        ASSERT_EQ(draw(), 0);
        EXPECT_EQ(map(), row(c.middle)) << (c.to_render ? c.to_render->name : "whole world") << c.door_disabled;
    }
    world_lists.group_to_render = nullptr;
}

// An object's polygon of 60 points is copied whole into world space and drawn.
TEST_F(WorldWalk, AnObjectsLargePolygonIsDrawnWhole) {
    render_settings.zbuffer_mode = 0;
    polygon *circle = init_poly();
    for (int i = 0; i < 60; ++i) {
        const double angle = 2 * 3.14159265358979323846 * i / 60;
        const double values[8] = {0, 2 * std::cos(angle), 2 * std::sin(angle), 0, 0, 8.5, 0, 0};
        polygon_add_point(circle, values);
    }
    calculate_poly_plane_quietly(circle);
    if (circle->plane[0] < 0) polygon_flip_visible_side(circle);
    circle->pixel = static_cast<std::int16_t>(colour_a);
    circle->brightness = 8;
    circle->draw_type = DRAW_TYPE_COLOUR_FILL;
    add_object(root, object(-10, 0, 0, circle));
    ASSERT_EQ(draw(), 0);
    // A disc of radius 3.2 pixels about the picture's centre.
    int drawn = 0;
    for (auto p : pixels) drawn += p == colour_a;
    EXPECT_NEAR(drawn, 3.14159 * 3.2 * 3.2, 6);
    EXPECT_EQ(pixel(12, 16), colour_a);
    EXPECT_EQ(pixel(12, 12), 0);
}

}  // namespace
