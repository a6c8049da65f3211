// Light maps: the planar mapping, the picture's size, its texels, and the export that puts the
// picture on the polygon.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/frame/handle_table.h"
#include "core/lights/light.h"
#include "core/log/log_files.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "render/lightmap/lightmap.h"
#include "support/report_capture.h"
#include "support/scene_fixture.h"
#include "support/scratch_dir.h"

namespace vxtest {
namespace {

class light_maps : public scene_test {
protected:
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
        if (c.result != 0) EXPECT_EQ(t.pixels, nullptr);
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

}  // namespace
}  // namespace vxtest
