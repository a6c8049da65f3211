// The per-polygon pipeline on a real camera: culling, clipping, projection and the pixels drawn.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/camera/camera.h"
#include "core/groups/group.h"
#include "core/math/plane.h"
#include "core/math/vector.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_patches.h"
#include "core/world/world_state.h"
#include "render/pipeline/polygon_pipeline.h"
#include "render/raster/scan_fill.h"
#include "render/raster/span_routines.h"
#include "render/renderer_state.h"
#include "support/polygon_maker.h"
#include "support/report_capture.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

class Pipeline : public vxtest::world_test {
protected:
    void SetUp() override {
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        render_settings.zbuffer_mode = 0;
        init_draw_y_line_table();
        const double location[3] = {0, 0, 0}, direction[3] = {-1, 0, 0};
        cam = camera_init("pipeline", 300, 300, 90, 0, 0, location, direction, 1.0);
        ASSERT_NE(cam, nullptr);
        camera_add_camera(cam, &world_lists.cameras);
        set_current_camera(cam);
        use_picture();
    }
    void TearDown() override {
        for (polygon *p : made) free_polygon(p);
        free_renderer_buffers();
        world_test::TearDown();
    }
    void use_picture() {
        pixels.assign(static_cast<std::size_t>(cam->width) * cam->height, 0);
        cam->draw_target = pixels.data();
        cam->draw_target_pitch = cam->width;
        // A test that changes the camera's size sizes the buffers again: the old cells go first.
        free_renderer_buffers();
        init_renderer_buffers();
        ASSERT_EQ(size_renderer_buffers(cam->width, cam->height), 0);
        clear_draw_buffer_buffer(&renderer.coverage, 0);
    }
    // A polygon through the corners facing the camera (its points reversed when they face away).
    polygon *facing(const char *name, std::initializer_list<std::initializer_list<double>> corners) {
        polygon *p = vxtest::make_polygon(name, corners);
        if (p->plane[0] < 0) polygon_flip_visible_side(p);
        p->pixel = 0x07E0;
        p->brightness = 8;
        p->draw_type = DRAW_TYPE_COLOUR_FILL;
        made.push_back(p);
        return p;
    }
    // A blue circle of `count` points across the view at depth x, facing the camera.
    polygon *facing_circle(int count, double x, double y, double z, double radius) {
        polygon *p = init_poly();
        for (int i = 0; i < count; ++i) {
            const double a = -2 * M_PI * i / count;
            const double values[8] = {x, y + radius * std::cos(a), z + radius * std::sin(a), 0, 0, 8.5, 0, 0};
            polygon_add_point(p, values);
        }
        calculate_poly_plane_quietly(p);
        if (p->plane[0] < 0) polygon_flip_visible_side(p);
        p->draw_type = DRAW_TYPE_COLOUR_FILL;
        p->pixel = 0x001F;
        made.push_back(p);
        return p;
    }
    // Bounding box of the drawn pixels: first column, last column, first row, last row.
    std::vector<int> drawn_box() const {
        int c0 = 1 << 30, c1 = -1, r0 = 1 << 30, r1 = -1;
        for (int r = 0; r < cam->height; ++r)
            for (int c = 0; c < cam->width; ++c)
                if (pixels[r * cam->width + c]) {
                    c0 = std::min(c0, c), c1 = std::max(c1, c), r0 = std::min(r0, r), r1 = std::max(r1, r);
                }
        return {c0, c1, r0, r1};
    }
    int drawn_count() const {
        int n = 0;
        for (auto p : pixels) n += p != 0;
        return n;
    }

    camera *cam = nullptr;
    std::vector<std::uint16_t> pixels;
    std::vector<polygon *> made;
};

TEST_F(Pipeline, ATwoByTwoSquareTenAheadCoversThirtyPixelsEachWay) {
    polygon *square = facing("square", {{-10, -1, -1}, {-10, 1, -1}, {-10, 1, 1}, {-10, -1, 1}});
    draw_polygon(square, cam);
    EXPECT_EQ(drawn_box(), (std::vector<int>{135, 164, 135, 164}));
    EXPECT_EQ(drawn_count(), 30 * 30);
}

TEST_F(Pipeline, CulledPolygonsDrawNothing) {
    struct { const char *name; bool rotated; bool flip; double x; int drawn; } cases[] = {
        {"$$TRANSPARENT", false, false, -10, 0},
        {"$$transparent", false, false, -10, 0},
        {"$$TRANSPARENTx", false, false, -10, 900},
        {"back", false, true, -10, 0},
        {"behind", false, false, 10, 0},
    };
    for (auto c : cases) {
        use_picture();
        polygon *p = facing(c.name, {{c.x, -1, -1}, {c.x, 1, -1}, {c.x, 1, 1}, {c.x, -1, 1}});
        if (c.flip) polygon_flip_visible_side(p);
        draw_polygon(p, cam);
        EXPECT_EQ(drawn_count(), c.drawn) << c.name;
    }
}

// A disabled group hides everything under it, also when the whole world is drawn (no render
// group): a hidden group, or one the editor deleted, must leave the picture.
TEST_F(Pipeline, ADisabledGroupTakesItsPolygonsOutOfThePicture) {
    group *father = group_create(&world_lists.groups, "father");
    group *child = group_create(&world_lists.groups, "child");
    group_set_father(child, father);
    polygon *a = facing("a", {{-10, -3, -1}, {-10, -1, -1}, {-10, -1, 1}, {-10, -3, 1}});
    polygon *b = facing("b", {{-10, 1, -1}, {-10, 3, -1}, {-10, 3, 1}, {-10, 1, 1}});
    a->group = child;
    b->group = father;
    a->next = b;
    struct { const char *name; int father_disabled, child_disabled, drawn; } cases[] = {
        {"both enabled", 0, 0, 2 * 900},
        {"child disabled", 0, 1, 900},
        {"father disabled", 1, 0, 0},
    };
    for (auto c : cases) {
        group_set_disabled(father, c.father_disabled);
        group_set_disabled(child, c.child_disabled);
        for (int way = 0; way < 2; ++way) {
            use_picture();
            {
                corner_view_scope view(cam);
                if (way == 0) {
                    draw_polygon(a, cam);
                    draw_polygon(b, cam);
                } else {
                    draw_polygon_list(a, cam, nullptr);
                }
            }
            EXPECT_EQ(drawn_count(), c.drawn) << c.name << (way ? ", as a list" : ", one by one");
        }
    }
    a->next = nullptr;
    a->group = b->group = nullptr;
}

TEST_F(Pipeline, PolygonsBeyondTheWorkingSizeStillDraw) {
    // A 100-point circle reaching past the picture's edges: clipping gives it more points.
    polygon *circle = facing_circle(100, -10, 0, 0, 30);
    int drawn_before = render_settings.polygons_drawn;
    draw_polygon(circle, cam);
    EXPECT_EQ(render_settings.polygons_drawn, drawn_before + 1);
    EXPECT_EQ(drawn_count(), 300 * 300);  // the circle reaches past every corner
}

TEST_F(Pipeline, ClippingKeepsThePositiveSide) {
    double plane[4] = {1, 0, 0, 0};  // keeps x > 0
    std::vector<double> in(4 * CLIP_POINT_SIZE, 0.0), out(8 * CLIP_POINT_SIZE, 0.0);
    const double xy[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        in[CLIP_POINT_SIZE * i] = xy[i][0];
        in[CLIP_POINT_SIZE * i + 1] = xy[i][1];
        in[CLIP_POINT_SIZE * i + 3] = xy[i][0] + 1;  // u follows x
    }
    int count = 4;
    EXPECT_EQ(clip_poly_plane(in.data(), &count, out.data(), 8, plane), 2);
    ASSERT_EQ(count, 4);
    for (int i = 0; i < count; ++i) {
        EXPECT_GE(out[CLIP_POINT_SIZE * i], 0.0);
        EXPECT_DOUBLE_EQ(out[CLIP_POINT_SIZE * i + 3], out[CLIP_POINT_SIZE * i] + 1);  // interpolated
    }
    double all_behind[4] = {1, 0, 0, -5};
    count = 4;
    EXPECT_EQ(clip_poly_plane(in.data(), &count, out.data(), 8, all_behind), 1);
    EXPECT_EQ(count, 0);
    vxtest::report_capture reports;
    count = 2;
    EXPECT_EQ(clip_poly_plane(in.data(), &count, out.data(), 8, plane), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(reports.text(), "clip_poly_plane: less then 3 points in input poly\n");
}

// The corner test that spares most polygons their copy and clip must say what the clip would do:
// a polygon inside comes out of the clip unchanged, one outside leaves nothing.
TEST_F(Pipeline, TheCornerTestAgreesWithTheClip) {
    struct Case {
        const char *name;
        std::vector<std::array<double, 3>> corners;
        double culling_depth;  // 0: none
        int side;
    } cases[] = {
        {"ahead", {{-10, -1, -1}, {-10, 1, -1}, {-10, 1, 1}, {-10, -1, 1}}, 0, VIEW_INSIDE},
        {"behind the eye", {{10, -1, -1}, {10, 1, -1}, {10, 1, 1}, {10, -1, 1}}, 0, VIEW_OUTSIDE},
        {"beside the view", {{-10, 20, -1}, {-10, 22, -1}, {-10, 22, 1}, {-10, 20, 1}}, 0, VIEW_OUTSIDE},
        {"above the view", {{-10, -1, 20}, {-10, 1, 20}, {-10, 1, 22}, {-10, -1, 22}}, 0, VIEW_OUTSIDE},
        {"across a side", {{-10, 5, -1}, {-10, 15, -1}, {-10, 15, 1}, {-10, 5, 1}}, 0, VIEW_CROSSING},
        {"through the near plane", {{-0.5, -1, 0}, {-10, -1, 0}, {-10, 1, 0}, {-0.5, 1, 0}}, 0, VIEW_CROSSING},
        // The near plane comes first: whatever the clip makes of it decides, not the side beyond.
        {"through the near plane beside the view", {{-0.5, 50, 0}, {-10, 50, 0}, {-10, 52, 0}, {-0.5, 52, 0}}, 0,
         VIEW_CROSSING},
        // Points on a plane are not in front of it: a polygon lying in a side plane is cut away.
        {"in a side plane", {{-2, 2, 0}, {-4, 4, 0}, {-4, 4, 1}, {-2, 2, 1}}, 0, VIEW_OUTSIDE},
        {"beyond the culling depth", {{-10, -1, -1}, {-10, 1, -1}, {-10, 1, 1}, {-10, -1, 1}}, 5, VIEW_OUTSIDE},
        {"across the culling depth", {{-3, -1, 0}, {-8, -1, 0}, {-8, 1, 0}, {-3, 1, 0}}, 5, VIEW_CROSSING},
        {"a triangle ahead", {{-10, 0, 1}, {-10, 1, -1}, {-10, -1, -1}}, 0, VIEW_INSIDE},
    };
    for (const Case &c : cases) {
        cam->has_culling_depth = c.culling_depth > 0 ? 1 : 0;
        cam->culling_depth = c.culling_depth;
        polygon *p = init_poly();
        made.push_back(p);
        for (const auto &xyz : c.corners) {
            const double values[8] = {xyz[0], xyz[1], xyz[2], 0.25, 0.75, 8.5, 0, 0};
            polygon_add_point(p, values);
        }
        p->fade_distance = 1e6;
        const double *planes[FRUSTUM_PLANES + 1];
        double fade_plane[4];
        const int plane_count = view_planes_of(p, cam, planes, fade_plane);
        EXPECT_EQ(plane_count, c.culling_depth > 0 ? FRUSTUM_PLANES + 1 : FRUSTUM_PLANES) << c.name;
        std::vector<double> clip(40 * CLIP_POINT_SIZE, 0.0);
        int count = 0;
        for (point *q = p->points; q; q = q->next) clip_point_from_point(clip.data() + CLIP_POINT_SIZE * count++, q);
        const std::vector<double> before(clip);
        const int side = view_outcode(clip.data(), CLIP_POINT_SIZE, count, planes, plane_count);
        EXPECT_EQ(side, c.side) << c.name;
        const int clipped = clip_polygon_to_view(p, clip.data(), &count, 40, cam);
        if (side == VIEW_INSIDE) {
            EXPECT_EQ(clipped, 2) << c.name;
            EXPECT_EQ(count, static_cast<int>(c.corners.size())) << c.name;
            EXPECT_EQ(clip, before) << c.name;
        } else if (side == VIEW_OUTSIDE) {
            EXPECT_EQ(clipped, 1) << c.name;
        }
    }
    cam->has_culling_depth = 0;
}

// Polygons between the pixel rows skip the fill: the rule must be the fill's own. Each case is
// filled as well (ten pixels wide, so any row it has gets pixels) to hold the two together.
TEST_F(Pipeline, PolygonsBetweenThePixelRowsAreToldApart) {
    struct Case {
        const char *name;
        std::vector<double> ys;  // py of points at px -5, 5, 5, -5: clockwise on the screen
        bool no_row;
        bool filled_checked;
    } cases[] = {
        {"between two rows", {0.9, 0.9, 0.6}, true, true},
        {"across a row", {0.6, 0.6, 0.4}, false, true},
        {"from a row up", {0.9, 0.9, 0.5}, true, true},  // a row is drawn above the lowest y only
        {"up to a row", {0.5, 0.5, 0.2}, false, true},   // and up to the highest y included
        {"below the centre", {-0.6, -0.6, -0.9, -0.9}, true, true},
        {"across a row below the centre", {-0.4, -0.4, -0.6, -0.6}, false, true},
        {"flat", {0.7, 0.7, 0.7}, false, false},
        {"a flat first fan triangle", {0.7, 0.7, 0.7, 0.6}, false, false},
        {"a flat last fan triangle", {0.7, 0.8, 0.7, 0.7}, false, false},
        {"not a number", {0.9, std::nan(""), 0.6}, false, false},
    };
    polygon *p = facing("thin", {{-10, -1, -1}, {-10, 1, -1}, {-10, 1, 1}, {-10, -1, 1}});
    for (const Case &c : cases) {
        const int n = static_cast<int>(c.ys.size());
        std::vector<double> screen, camera_points, clip(static_cast<std::size_t>(n) * CLIP_POINT_SIZE, 0.0);
        for (int i = 0; i < n; ++i) {
            screen.push_back(i % 4 == 0 || i % 4 == 3 ? -5.0 : 5.0);
            screen.push_back(c.ys[static_cast<std::size_t>(i)]);
            camera_points.insert(camera_points.end(), {-10.0, 0.0, 0.0});
        }
        EXPECT_EQ(covers_no_row(screen.data(), n), c.no_row) << c.name;
        if (!c.filled_checked) continue;
        use_picture();
        fill_poly_bag bag;
        fill_polygon_fan(&bag, cam, p, clip.data(), n, camera_points.data(), screen.data());
        EXPECT_EQ(drawn_count() == 0, c.no_row) << c.name;
    }
}

TEST_F(Pipeline, TheBlendListKeepsEveryPolygon) {
    polygon *p = facing("blend", {{-10, -1, -1}, {-10, 1, -1}, {-10, 1, 1}, {-10, -1, 1}});
    p->blend_pass = 1;
    renderer.pass = 1;
    renderer.blend_count = 0;
    // Well past the 2500 entries a fixed list once held.
    for (int i = 0; i < 3000; ++i) draw_polygon(p, cam);
    ASSERT_EQ(renderer.blend_count, 3000);
    EXPECT_EQ(renderer.blend[2999].poly, p);
    EXPECT_EQ(drawn_count(), 0);  // pass 1 only collects
    renderer.pass = 2;
    draw_polygon(p, cam);
    EXPECT_EQ(drawn_count(), 900);
    renderer.pass = 3;
    renderer.blend_count = 0;
}

// A node's list goes straight from a polygon's own tests to its corners where nothing the polygon
// or the frame holds asks for more: it must draw what drawing its polygons one by one draws, in
// every pass, with a render group, with the speed database on, and with polygons of every kind.
TEST_F(Pipeline, AListDrawsWhatItsPolygonsDrawOneByOne) {
    auto square = [&](const char *name, double x, double y, double z, double side) {
        return facing(name, {{x, y - side, z - side}, {x, y + side, z - side}, {x, y + side, z + side}, {x, y - side, z + side}});
    };
    std::vector<polygon *> list = {
        square("plain", -10, -3, -3, 1),
        square("disabled", -10, 3, -3, 1),
        square("back", -10, -3, 3, 1),
        square("$$TRANSPARENT", -10, 3, 3, 1),
        square("turned", -12, 0, 0, 1.5),
        square("across an edge", -10, 9, 0, 2),
        square("behind the eye", 10, 0, 0, 1),
        square("blend", -11, 1, 1, 1),
        facing("triangle", {{-9, 0, 1}, {-9, 1, -1}, {-9, -1, -1}}),
        square("in the speed database's shade", -10, 0, -6, 1),
        square("father", -13, -6, 0, 1.5),
    };
    list[1]->disabled = 1;
    polygon_flip_visible_side(list[2]);
    list[4]->rotated = 1;
    list[7]->blend_pass = 1;
    list[9]->pvs_hidden = 1;
    // Twenty points: past the corner test.
    list.push_back(facing_circle(20, -14, 6, 6, 2));
    // A patch on the father, drawn after it.
    polygon *patch = square("patch", -12.9, -6, 0, 0.5);
    made.pop_back();  // the father's chain owns it
    patch->pixel = 0xF800;
    polygon_attach_patch(list[10], patch);
    for (std::size_t i = 0; i + 1 < list.size(); ++i) list[i]->next = list[i + 1];
    list.back()->next = nullptr;
    group *other = group_create(&world_lists.groups, "other");

    struct Frame {
        const char *name;
        int pass;
        bool render_group;
        bool speed_database;
    } frames[] = {
        {"everything", 3, false, false},
        {"blend polygons collected", 1, false, false},
        {"blend polygons drawn", 2, false, false},
        {"a render group", 3, true, false},
        {"the speed database", 3, false, true},
    };
    for (const Frame &f : frames) {
        renderer.pass = f.pass;
        world_lists.group_to_render = f.render_group ? other : nullptr;
        speed_database.active = f.speed_database ? 1 : 0;
        std::vector<std::uint16_t> pictures[2];
        int drawn[2], kept[2];
        for (int way = 0; way < 2; ++way) {
            use_picture();
            renderer.blend_count = 0;
            const int before = render_settings.polygons_drawn;
            {
                corner_view_scope view(cam);
                if (way == 0)
                    for (polygon *p : list) draw_polygon_with_patches(p, cam);
                else
                    draw_polygon_list(list.front(), cam, nullptr);
            }
            pictures[way] = pixels;
            drawn[way] = render_settings.polygons_drawn - before;
            kept[way] = renderer.blend_count;
        }
        EXPECT_EQ(pictures[1], pictures[0]) << f.name;
        EXPECT_EQ(drawn[1], drawn[0]) << f.name;
        EXPECT_EQ(kept[1], kept[0]) << f.name;
        if (f.pass == 3 && !f.render_group) { EXPECT_GT(drawn[0], 6) << f.name; }
    }
    renderer.pass = 3;
    renderer.blend_count = 0;
    world_lists.group_to_render = nullptr;
    speed_database.active = 0;
    for (polygon *p : list) p->next = nullptr;
}

}  // namespace
