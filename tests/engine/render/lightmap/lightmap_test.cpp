// Light maps: the planar mapping, the picture's size, its texels, and the export that puts the
// picture on the polygon.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/files/scratch_folder.h"
#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/lights/light.h"
#include "core/log/host_progress.h"
#include "core/log/log_files.h"
#include "vxplatform/host_callbacks.h"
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

// The dialog's run is one map per call: the pictures' folder is made once and kept from map to map,
// each map's files gone as soon as its bitmap is loaded; a folder removed meanwhile is made again.
TEST_F(light_maps, the_pictures_folder_stays_from_map_to_map_holding_no_file) {
    polygon *p = rectangle();
    auto folders = [] {
        std::set<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(scratch_folder())) names.insert(e.path().string());
        return names;
    };
    const std::set<std::string> before = folders();
    ASSERT_NE(VORNIX_polygon_create_lightmap(p->handle, 64, 1, 4.0, 0, 0), 0u);
    const std::set<std::string> after_one = folders();
    ASSERT_EQ(after_one.size(), before.size() + 1);
    std::string pictures;
    for (const std::string &f : after_one)
        if (!before.count(f)) pictures = f;
    EXPECT_TRUE(std::filesystem::is_empty(pictures));
    ASSERT_NE(VORNIX_polygon_create_lightmap(p->handle, 64, 1, 4.0, 0, 0), 0u);
    EXPECT_EQ(folders(), after_one) << "the same folder";
    EXPECT_TRUE(std::filesystem::is_empty(pictures));
    remove_folder_tree(pictures);
    EXPECT_NE(VORNIX_polygon_create_lightmap(p->handle, 64, 1, 4.0, 0, 0), 0u);
    EXPECT_EQ(folders().size(), before.size() + 1);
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

// A lit room: a floor of 3 x 3 tiles in the group "room" and a wall of three tiles in its
// sub-group "walls", in turns in the world's list, so that one group's vertex normals are made
// between two polygons of the other; a caster above the floor, two lights; normals smoothed at
// every angle (the wall's foot shares its normals with the floor's edge in the room's).
class lit_room : public light_maps {
protected:
    void SetUp() override {
        light_maps::SetUp();
        VORNIX_light_calcualte_vertices_normals_automatically(180);
        room = VORNIX_group_create("room");
        const vornix_handle walls = VORNIX_group_create("walls");
        VORNIX_group_set_father_group(walls, room);
        for (int i = 0; i < 9; ++i) {
            const double x = 32.0 * (i % 3), y = 32.0 * (i / 3);
            VORNIX_polygon_set_group(add({{x, y, 0}, {x, y + 32, 0}, {x + 32, y + 32, 0}, {x + 32, y, 0}})->handle, room);
            if (i % 3 == 0) {
                const double z = 32.0 * (i / 3);
                VORNIX_polygon_set_group(add({{0, 0, z}, {0, 0, z + 32}, {0, 96, z + 32}, {0, 96, z}})->handle, walls);
            }
        }
        // The caster faces down, to the camera below it (a face turned away from the camera is no
        // obstacle).
        caster = add({{36, 36, 40}, {60, 36, 40}, {60, 60, 40}, {36, 60, 40}})->handle;
        VORNIX_polygon_set_group(caster, room);
        const double red_at[3] = {70, 44, 90}, white_at[3] = {30, 70, 60};
        const vornix_handle red = VORNIX_light_create("red", red_at);
        const unsigned char reddish[3] = {255, 90, 40};
        VORNIX_light_set_color(red, reddish);
        VORNIX_light_set_distance_reach(red, 200);
        VORNIX_light_create("white", white_at);
    }

    std::vector<vornix_handle> room_polygons() const {
        std::vector<vornix_handle> out;
        for (vornix_handle p = VORNIX_group_get_first_polygon(room); p; p = VORNIX_group_get_next_polygon(room, p))
            out.push_back(p);
        return out;
    }

    // The maps of the world as the designer gets them: every bitmap of the table in its order (file
    // title, size, pixels, palettes) and, for every polygon, which of them it shows and the
    // coordinates of the map's set; one FNV-1a digest. `names` receives the titles in table order.
    std::string digest(int map, std::vector<std::string> &names) const {
        std::uint64_t h = 14695981039346656037ull;
        auto bytes = [&h](const void *data, std::size_t size) {
            for (std::size_t i = 0; i < size; ++i) h = (h ^ static_cast<const unsigned char *>(data)[i]) * 1099511628211ull;
        };
        std::vector<const bitmap_texture *> table;
        names.clear();
        for (const bitmap_texture *t = shared_tables.bitmaps; t; t = t->next) {
            table.push_back(t);
            const std::string name = t->image.name;
            names.push_back(name.substr(name.find_last_of('/') + 1));
            bytes(names.back().c_str(), names.back().size() + 1);
            const jbm_info &i = t->image;
            const int sizes[4] = {i.width, i.height, i.transparent_index, i.palettes.palette_size};
            bytes(sizes, sizeof sizes);
            bytes(i.data, static_cast<std::size_t>(i.data_size));
            bytes(i.palettes.rgb_palette, static_cast<std::size_t>(i.palettes.palette_size) * 3);
            bytes(i.palettes.pixels, static_cast<std::size_t>(i.palettes.palette_size) * number_of_palettes * 2);
        }
        for (const polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) {
            const bitmap_texture *shown = map == 1 ? p->bitmap : p->rare().second_bitmap;
            long at = -1;
            for (std::size_t k = 0; k < table.size(); ++k)
                if (table[k] == shown) at = static_cast<long>(k);
            bytes(&at, sizeof at);
            for (const point *q = p->points; q; q = q->next) {
                const double uv[4] = {q->u, q->v, q->u2, q->v2};
                bytes(uv, sizeof uv);
                bytes(q->normal, sizeof q->normal);
            }
        }
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
        return text;
    }

    // The world without maps again: no bitmap, no second bitmap, the light maps unloaded.
    void take_maps_off() {
        for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) {
            polygon_set_color_fill(p, 90, 90, 90);
            polygon_set_second_bitmap(p, nullptr);
        }
        unload_unused_bitmaps(&shared_tables.bitmaps);
        ASSERT_EQ(shared_tables.bitmaps, nullptr);
    }

    vornix_handle room = 0, caster = 0;
};

// The maps, their names and their order are the same through one export call per polygon (as the
// light map dialog makes them) and through the group's export, and the same as they always were:
// the digests below were taken from the first build of the light maps.
TEST_F(lit_room, the_maps_and_their_names_stay_texel_for_texel) {
    struct case_ {
        int ray_tracing, map;
        // One call per polygon, the group's export: the group's export makes each group's normals
        // once, so the walls keep their own smoothing where the calls end with the room's.
        const char *digests[2];
    };
    const case_ cases[] = {
        {1, 2, {"e0387a2919f1ee43", "db5a8c95e69b9359"}},
        {0, 2, {"b88c608239f4a60b", "b4e444207a973dc1"}},
        {1, 1, {"87e15f891406d8ff", "5171001d7a6756ad"}},
    };
    std::vector<std::string> expected_names;
    for (int i = 13; i >= 2; --i) expected_names.push_back("LIGHTMAP_" + std::to_string(i));
    expected_names.push_back("LIGHTMAP_0");
    for (const case_ &c : cases) {
        for (bool one_by_one : {true, false}) {
            SCOPED_TRACE(std::string(one_by_one ? "one call per polygon" : "the group's export") +
                         ", ray tracing " + std::to_string(c.ray_tracing) + ", map " + std::to_string(c.map));
            if (one_by_one) {
                for (vornix_handle p : room_polygons())
                    EXPECT_NE(VORNIX_polygon_create_lightmap(p, 256, 1, 4.0, c.ray_tracing, c.map), 0u);
            } else {
                EXPECT_EQ(VORNIX_group_create_lightmap(room, 256, 1, 4.0, c.ray_tracing, c.map), 13);
            }
            std::vector<std::string> names;
            EXPECT_EQ(digest(c.map, names), c.digests[one_by_one ? 0 : 1]);
            EXPECT_EQ(names, expected_names);
            take_maps_off();
        }
    }
}

// What the host changes between two maps of a run, or while a map is made (from its progress
// call), is in the maps that follow as it always was: a normal spoiled on the next polygon is made
// again with its group's, and the caster's move is in the shadows from the next ray on.
TEST_F(lit_room, what_the_host_changes_between_and_within_maps_is_in_the_maps) {
    struct mover {
        vornix_handle caster;
        int reports = 0, move_at = -1;
        // Counts the reports from the middle of a map (its rows half made).
        static int on_progress(void *user, const char *what, int percent, int) {
            auto *self = static_cast<mover *>(user);
            if (std::string(what) == "Light map" && percent > 0 && percent < 100 && ++self->reports == self->move_at) {
                const double along_x[3] = {14, 0, 0};
                VORNIX_polygon_move(self->caster, along_x);
            }
            return 0;
        }
    };
    struct case_ {
        const char *what;
        int spoil_before, move_before, move_at_report;
        const char *digest;
    };
    const case_ cases[] = {
        {"between maps", 4, 7, -1, "bc23d1cf23960ab2"},
        {"within a map", -1, -1, 5, "1486eace63cd0954"},
        {"between two maps of one group", 2, -1, -1, "e0387a2919f1ee43"},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.what);
        progress_recorder clock(host_progress_interval_ms);  // every report reaches the host
        mover host{caster};
        host.move_at = c.move_at_report;
        vxp_set_progress_callback(&mover::on_progress, &host);
        const std::vector<vornix_handle> polygons = room_polygons();
        for (std::size_t i = 0; i < polygons.size(); ++i) {
            if (static_cast<int>(i) == c.spoil_before) {
                const double askew[3] = {1, -1, 0.2};
                VORNIX_point_set_normal(VORNIX_polygon_get_first_point(polygons[i]), askew);
            }
            if (static_cast<int>(i) == c.move_before) {
                const double along_x[3] = {14, 0, 0};
                EXPECT_EQ(VORNIX_polygon_move(caster, along_x), 0);
            }
            EXPECT_NE(VORNIX_polygon_create_lightmap(polygons[i], 256, 1, 4.0, 1, 2), 0u);
        }
        EXPECT_GT(host.reports, 5);
        std::vector<std::string> names;
        EXPECT_EQ(digest(2, names), c.digest);
        take_maps_off();
        const double back[3] = {-14, 0, 0};
        EXPECT_EQ(VORNIX_polygon_move(caster, back), 0);
    }
}

}  // namespace
}  // namespace vxtest
