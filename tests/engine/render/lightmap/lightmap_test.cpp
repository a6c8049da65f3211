// Light maps: the planar mapping, the picture's size, its texels, and the export that puts the
// picture on the polygon.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/frame/handle_table.h"
#include "core/lights/light.h"
#include "core/log/host_progress.h"
#include "core/log/log_files.h"
#include "core/memory/alloc.h"
#include "core/bsp/walk.h"
#include "core/polygons/polygon.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "render/lightmap/lightmap.h"
#include "support/progress_recorder.h"
#include "support/report_capture.h"
#include "support/scene_fixture.h"
#include "support/scratch_dir.h"

namespace vxtest {
namespace {

class light_maps : public scene_test {
protected:
    static std::size_t bitmap_count() {
        std::size_t n = 0;
        for (const bitmap_texture *t = shared_tables.bitmaps; t; t = t->next) ++n;
        return n;
    }
    // A 100 x 50 rectangle in the x-y plane, facing up.
    polygon *rectangle() { return add({{0, 0, 0}, {0, 50, 0}, {100, 50, 0}, {100, 0, 0}}); }

    struct texels {
        int result = -1, width = 0, height = 0;
        unsigned char *pixels = nullptr;
        ~texels() { j_free(pixels); }
        const unsigned char *at(int row, int column) const { return pixels + (row * width + column) * 3; }
    };
    void make(polygon *p, int max_size, int min_texels, double texel, int set, texels &out) {
        out.result = polygon_create_lightmap_rgb24(p, max_size, min_texels, texel, set, 0, &out.pixels, &out.width,
                                                   &out.height);
    }
};

TEST_F(light_maps, the_size_follows_the_texel_size_in_powers_of_two) {
    struct case_ {
        int max_size, min_texels;
        double texel;
        int result, width, height;
    };
    const case_ cases[] = {
        {256, 1, 1.0, 0, 128, 64},    // 100 and 50 texels to the nearest powers of two
        {256, 1, 0.0, 0, 256, 256},   // no texel size: the largest square
        {64, 1, 1.0, 0, 64, 64},      // at most max_size each way
        {256, 9000, 1.0, 1, 0, 0},    // fewer texels than asked for: none made
        {256, 1, 1000.0, 1, 0, 0},    // no whole texel at all
        {0, 1, 1.0, -1, 0, 0},
        {256, 0, 1.0, -1, 0, 0},
        {256, 1, -1.0, -1, 0, 0},            // a negative texel size is refused
        {1 << 30, 1, 0.0, -1, 0, 0},         // bytes beyond what one block holds are refused
        {2147483647, 1, 0.0, -1, 0, 0},      // even where their count passes the 64-bit range
    };
    polygon *p = rectangle();
    for (const case_ &c : cases) {
        texels t;
        make(p, c.max_size, c.min_texels, c.texel, LIGHTMAP_SET_BITMAP, t);
        EXPECT_EQ(t.result, c.result) << c.max_size << " " << c.texel;
        EXPECT_EQ(t.width, c.width) << c.max_size << " " << c.texel;
        EXPECT_EQ(t.height, c.height) << c.max_size << " " << c.texel;
        if (c.result != 0) { EXPECT_EQ(t.pixels, nullptr); }
    }
}

TEST_F(light_maps, the_mapping_leaves_out_the_axis_of_the_largest_normal_component) {
    struct case_ {
        const char *what;
        std::initializer_list<std::initializer_list<double>> corners;
        int code;
        double u_of_second, v_of_second;
    };
    const case_ cases[] = {
        {"x-y plane", {{0, 0, 0}, {0, 50, 0}, {100, 50, 0}, {100, 0, 0}}, 0, 0, 1},
        {"x = 5", {{5, 0, 0}, {5, 0, 20}, {5, 10, 20}, {5, 10, 0}}, 2, 0, 1},
        {"y = -3", {{0, -3, 0}, {10, -3, 0}, {10, -3, 40}, {0, -3, 40}}, 1, 1, 0},
    };
    for (const case_ &c : cases) {
        polygon *p = add(c.corners);
        EXPECT_EQ(polygon_set_texture_coords(p, LIGHTMAP_SET_SECOND_BITMAP), c.code) << c.what;
        EXPECT_DOUBLE_EQ(p->points->next->u2, c.u_of_second) << c.what;
        EXPECT_DOUBLE_EQ(p->points->next->v2, c.v_of_second) << c.what;
    }
    report_capture reports;
    polygon *line = add({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    EXPECT_EQ(polygon_set_texture_coords(line, LIGHTMAP_SET_BITMAP), -1);
}

TEST_F(light_maps, texels_take_the_light_of_the_lights_at_their_centres) {
    polygon *p = rectangle();
    {
        texels dark;
        make(p, 256, 1, 4.0, LIGHTMAP_SET_BITMAP, dark);
        ASSERT_EQ(dark.result, 0);
        for (int i = 0; i < dark.width * dark.height * 3; ++i) ASSERT_EQ(dark.pixels[i], 0) << i;
    }
    const double above[3] = {80, 40, 10};
    const vornix_handle lamp = VORNIX_light_create("lamp", above);
    VORNIX_light_set_type_of_light(lamp, LIGHT_DIFFUSE | LIGHT_EFFECTED_BY_DISTANCE_LINEAR);
    VORNIX_light_set_distance_reach(lamp, 60);
    const unsigned char red[3] = {255, 0, 0};
    VORNIX_light_set_color(lamp, red);
    const vornix_handle target = lookup<light>(lamp)->entity_to_light;
    texels lit;
    make(p, 256, 1, 4.0, LIGHTMAP_SET_BITMAP, lit);
    ASSERT_EQ(lit.result, 0);
    ASSERT_EQ(lit.width, 32);
    ASSERT_EQ(lit.height, 8);  // 12.5 texels: 8 and 16 are as near, the smaller is taken
    // Row 0 lies along the smallest y, each row from the smallest x: the texel under the lamp is
    // at row 6, column 25; the far corner gets nothing.
    EXPECT_GT(lit.at(6, 25)[0], 40);
    EXPECT_EQ(lit.at(6, 25)[1], 0);
    EXPECT_EQ(lit.at(0, 0)[0], 0);
    EXPECT_GT(lit.at(6, 25)[0], lit.at(6, 20)[0]);
    // The light is aimed where it was, and the polygon keeps its own points.
    EXPECT_EQ(lookup<light>(lamp)->entity_to_light, target);
    EXPECT_EQ(p->num_points, 4);
    EXPECT_EQ(light_map_in_progress, 0);
}

TEST_F(light_maps, the_export_puts_the_picture_on_the_polygon_and_leaves_the_users_files_alone) {
    polygon *p = rectangle();
    for (point *q = p->points; q; q = q->next) q->u = q->v = 7;
    // A file of the user's in the log folder with the name the picture gets.
    const std::string users = std::string(log_folder()) + "/Lightmap_0.bmp";
    std::ofstream(users) << "mine";
    const vornix_handle second = VORNIX_polygon_create_lightmap(p->handle, 64, 1, 4.0, 0, 0);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(VORNIX_polygon_get_second_bitmap(p->handle), second);
    EXPECT_DOUBLE_EQ(p->points->u, 7);  // only the second coordinates change
    EXPECT_DOUBLE_EQ(p->points->next->next->u2, 1);
    const vornix_handle first = VORNIX_polygon_create_lightmap(p->handle, 64, 1, 4.0, 0, 1);
    ASSERT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_DOUBLE_EQ(p->points->next->next->u, 1);
    EXPECT_EQ(read_file(users), "mine");
    EXPECT_EQ(VORNIX_polygon_create_lightmap(p->handle, 64, 100000, 4.0, 0, 1), 0u);
    EXPECT_EQ(VORNIX_entity_create_lightmap(0, 64, 1, 4.0, 0, 1), 1);  // the whole world: one polygon
}

// A group's light maps are one piece of work the host sees, may stop while the pictures are made,
// and then finds the world as it was.
TEST_F(light_maps, a_stopped_group_build_leaves_the_world_as_it_was) {
    struct corner_state {
        double u, v, u2, v2;
        std::int8_t normal[3];
        bool operator==(const corner_state &o) const {
            return u == o.u && v == o.v && u2 == o.u2 && v2 == o.v2 && normal[0] == o.normal[0] &&
                   normal[1] == o.normal[1] && normal[2] == o.normal[2];
        }
    };
    auto world_state = [] {
        std::vector<corner_state> corners;
        for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) {
            corners.push_back({0, 0, 0, 0, {0, 0, 0}});  // the polygon's own fields
            corners.back().u = p->bitmap ? 1 : 0;
            corners.back().u2 = p->rare().second_bitmap ? 1 : 0;
            for (const point *q = p->points; q; q = q->next)
                corners.push_back({q->u, q->v, q->u2, q->v2, {q->normal[0], q->normal[1], q->normal[2]}});
        }
        return corners;
    };
    // A folded strip: smoothed normals at its folds differ from the flat ones its polygons were
    // made with, so making the maps changes them in editor mode.
    VORNIX_light_calcualte_vertices_normals_automatically(180);
    for (int i = 0; i < 6; ++i) {
        const double y0 = 50.0 * i, y1 = y0 + 50, z0 = 20.0 * (i % 2), z1 = 20 - z0;
        add({{0, y0, z0}, {0, y1, z1}, {100, y1, z1}, {100, y0, z0}});
    }
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p))
        for (point *q = p->points; q; q = q->next) q->u = q->v = q->u2 = q->v2 = 0.25;
    const auto before = world_state();
    const std::size_t bitmaps_before = bitmap_count();
    struct case_ {
        int as_bitmap;
        const char *stop_at;  // the host's answer
        int made;
    };
    const case_ cases[] = {{0, "Light maps", 0}, {1, "Light maps", 0}, {0, "", 6}};
    for (const case_ &c : cases) {
        progress_recorder host(host_progress_interval_ms);  // every advance reaches the host
        host.stop_at(c.stop_at);
        EXPECT_EQ(VORNIX_group_create_lightmap(0, 64, 1, 4.0, 0, c.as_bitmap), c.made) << c.as_bitmap << c.stop_at;
        ASSERT_FALSE(host.calls().empty());
        EXPECT_EQ(host.steps(), std::vector<std::string>{"Light maps"});
        EXPECT_TRUE(host.calls().front().can_stop);
        EXPECT_EQ(host.falling_report(), "");
        if (c.made == 0) {
            EXPECT_TRUE(world_state() == before) << "a stop puts back coordinates and normals";
            EXPECT_EQ(bitmap_count(), bitmaps_before) << "and adds no bitmap";
        } else {
            EXPECT_EQ(host.calls().back().percent, 100);
            EXPECT_FALSE(host.calls().back().can_stop) << "putting the bitmaps on cannot be undone";
            EXPECT_EQ(bitmap_count(), bitmaps_before + 6);
        }
    }
}

// One polygon's map is a step of its own, "Light map", reported by rows; a stop within it leaves
// the polygon as it was.
TEST_F(light_maps, a_map_stopped_by_the_host_puts_nothing_on_its_polygon) {
    VORNIX_light_calcualte_vertices_normals_automatically(180);
    polygon *p = add({{0, 0, 0}, {0, 50, 20}, {100, 50, 20}, {100, 0, 0}});
    add({{0, 50, 20}, {0, 100, 0}, {100, 100, 0}, {100, 50, 20}});
    for (point *q = p->points; q; q = q->next) q->u = q->v = q->u2 = q->v2 = 0.25;
    std::vector<std::int8_t> normals;
    for (const point *q = p->points; q; q = q->next) normals.insert(normals.end(), q->normal, q->normal + 3);
    const std::size_t bitmaps_before = bitmap_count();
    for (int as_bitmap : {0, 1}) {
        progress_recorder host(host_progress_interval_ms);
        host.stop_at("Light map");
        EXPECT_EQ(VORNIX_polygon_create_lightmap(p->handle, 64, 1, 1.0, 0, as_bitmap), 0u);
        ASSERT_FALSE(host.calls().empty());
        EXPECT_EQ(host.steps(), std::vector<std::string>{"Light map"});
        EXPECT_TRUE(host.calls().front().can_stop);
        EXPECT_EQ(VORNIX_polygon_get_second_bitmap(p->handle), 0u);
        EXPECT_EQ(p->bitmap, nullptr);
        for (const point *q = p->points; q; q = q->next) {
            EXPECT_DOUBLE_EQ(q->u, 0.25);
            EXPECT_DOUBLE_EQ(q->u2, 0.25);
        }
        std::vector<std::int8_t> now;
        for (const point *q = p->points; q; q = q->next) now.insert(now.end(), q->normal, q->normal + 3);
        EXPECT_EQ(now, normals) << "the group's normals as they were";
        EXPECT_EQ(bitmap_count(), bitmaps_before);
    }
    // Unstopped, the rows reach 100 % without falling and the map is made.
    progress_recorder host(host_progress_interval_ms);
    EXPECT_NE(VORNIX_polygon_create_lightmap(p->handle, 64, 1, 1.0, 0, 0), 0u);
    EXPECT_EQ(host.falling_report(), "");
    EXPECT_GE(host.calls().size(), 3u) << "several reports over the rows";
}

}  // namespace
}  // namespace vxtest
