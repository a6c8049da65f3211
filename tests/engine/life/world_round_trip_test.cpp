// Saving a world in every format the editor saves and reading it back: every polygon the writer
// wrote comes back, also those whose texture coordinates are not an affine function of position
// (a sphere's and a torus's quads, a trapezoid with a square's mapping), with the coordinate
// auto-correction off as the editor runs the engine, and on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/camera/camera.h"
#include "core/memory/alloc.h"
#include "formats/animations/animation2d.h"
#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/lights/light.h"
#include "core/tracks/track.h"
#include "render/background/background.h"
#include "support/bitmap_maker.h"
#include "core/settings/engine_settings.h"
#include "life/world_dispatch.h"
#include "support/engine_logs.h"
#include "support/scene_fixture.h"

namespace {

constexpr int editor_no_bitmaps = 0x4 | 0x10000;
constexpr int no_normals = 0x1000;
constexpr int per_group_files = 0x20;
constexpr double pi = 3.14159265358979323846;

struct corner {
    double x, y, z, u, v;
};

class WorldRoundTrip : public vxtest::scene_test {
protected:
    // The mode outlives the engine's shutdown: the next test finds the default again.
    void TearDown() override {
        engine_settings.coordinates_auto_correct_mode = 1;
        scene_test::TearDown();
    }
    polygon *add_mapped(group *g, const std::vector<corner> &corners, const char *name) {
        polygon *p = init_poly();
        polygon_set_name(p, name);
        polygon_set_bitmap_name(p, "stone.bmp");
        for (const corner &c : corners) {
            const double values[8] = {c.x, c.y, c.z, c.u, c.v, 8.5, 0, 0};
            polygon_add_point(p, values);
        }
        polygon_calculate_values(p);
        p->group = g;
        polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, p);
        return p;
    }
    // A sphere of `rings` bands and `sides` sectors: triangles at the poles, quads between, each
    // mapped as the primitive builder maps it (u along the sectors, v along the bands).
    void add_sphere(int rings, int sides) {
        group *g = group_create(&world_lists.groups, "sphere");
        auto at = [&](int ring, int side) {
            const double theta = pi * ring / rings, phi = 2 * pi * side / sides;
            return corner{4 * std::sin(theta) * std::cos(phi), 4 * std::sin(theta) * std::sin(phi),
                          4 * std::cos(theta), static_cast<double>(side) / sides, static_cast<double>(ring) / rings};
        };
        for (int ring = 0; ring < rings; ++ring)
            for (int side = 0; side < sides; ++side) {
                const corner a = at(ring, side), b = at(ring, side + 1), c = at(ring + 1, side + 1),
                             d = at(ring + 1, side);
                if (ring == 0)
                    add_mapped(g, {a, c, d}, "cap");
                else if (ring == rings - 1)
                    add_mapped(g, {a, b, d}, "cap");
                else
                    add_mapped(g, {a, b, c, d}, "band");
            }
    }
    // A torus of 4 x 4 quads, each an isosceles trapezoid mapped as a unit square.
    void add_torus() {
        group *g = group_create(&world_lists.groups, "torus");
        auto at = [](int i, int j, double u, double v) {
            const double theta = 2 * pi * i / 4, phi = 2 * pi * j / 4 + pi / 4;
            const double r = 10 + 3 * std::cos(phi);
            return corner{20 + r * std::cos(theta), r * std::sin(theta), 3 * std::sin(phi), u, v};
        };
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                add_mapped(g, {at(i, j, 0, 0), at(i + 1, j, 1, 0), at(i + 1, j + 1, 1, 1), at(i, j + 1, 0, 1)}, "ring");
    }
    void add_trapezoid() {
        group *g = group_create(&world_lists.groups, "side");
        add_mapped(g, {{-40, 0, 0, 0, 0}, {-30, 0, 0, 1, 0}, {-33, 5, 0, 1, 1}, {-37, 5, 0, 0, 1}}, "trapezoid");
    }

    using shape = std::vector<std::array<double, 5>>;
    // Per group name, each polygon's corners (x y z u v).
    static std::map<std::string, std::vector<shape>> shapes() {
        std::map<std::string, std::vector<shape>> out;
        for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) {
            shape corners;
            for (const point *q = p->points; q; q = q->next) corners.push_back({q->x, q->y, q->z, q->u, q->v});
            out[p->group && p->group->name ? p->group->name : ""].push_back(corners);
        }
        return out;
    }
    // Whether every polygon of `after` has its own polygon in `before` with the same corners within
    // the tolerance, in any order (the writers keep neither the point nor the polygon order).
    static bool same_shapes(const std::vector<shape> &after, const std::vector<shape> &before, double tolerance) {
        if (after.size() != before.size()) return false;
        auto close = [&](const std::array<double, 5> &a, const std::array<double, 5> &b) {
            for (int k = 0; k < 5; ++k)
                if (std::fabs(a[k] - b[k]) > tolerance) return false;
            return true;
        };
        auto matches = [&](const shape &a, const shape &b) {
            if (a.size() != b.size()) return false;
            for (const auto &corner : a)
                if (std::none_of(b.begin(), b.end(), [&](const auto &other) { return close(corner, other); })) return false;
            return true;
        };
        std::vector<bool> used(before.size(), false);
        for (const shape &a : after) {
            bool found = false;
            for (std::size_t i = 0; i < before.size() && !found; ++i)
                if (!used[i] && matches(a, before[i])) used[i] = found = true;
            if (!found) return false;
        }
        return true;
    }
    static std::size_t count() {
        std::size_t n = 0;
        for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) ++n;
        return n;
    }
    std::string errors() const { return vxtest::reported_lines(home.dir().path()); }
    // The names of one kind of record in the world.
    static std::vector<std::string> names_of(const std::string &kind) {
        std::vector<std::string> out;
        auto take = [&](const char *name) { out.push_back(name ? name : ""); };
        if (kind == "group")
            for (group *x = world_lists.groups; x; x = x->next) take(x->name);
        if (kind == "polygon")
            for (polygon *x = polygon_get_first_polygon(); x; x = polygon_get_next(x)) take(x->name);
        if (kind == "camera")
            for (camera *x = world_lists.cameras; x; x = x->next) take(x->name);
        if (kind == "animation")
            for (animation2d *x = world_lists.animations; x; x = x->next) take(x->name);
        return out;
    }
    static long count_named(const std::string &kind, const std::string &name) {
        const auto all = names_of(kind);
        return std::count(all.begin(), all.end(), name);
    }
    static long count_named_with(const std::string &kind, char c) {
        const auto all = names_of(kind);
        return std::count_if(all.begin(), all.end(), [c](const std::string &n) { return n.find(c) != std::string::npos; });
    }
};

TEST_F(WorldRoundTrip, EveryPolygonComesBackInEveryFormatWithAutoCorrectionOffAndOn) {
    struct row {
        const char *file;
        int flags;
        bool keeps_places;  // the .x mesh is scaled into a cube and has no groups
        double precision;   // of the coordinates the writer writes
    };
    const row rows[] = {
        {"one.wld", no_normals, true, 1e-9},
        {"groups.wld", no_normals | per_group_files, true, 1e-9},
        {"w.VORNIX", no_normals, true, 1e-4},
        {"w.vornix3d", no_normals, true, 1e-4},
        {"w.x", no_normals, false, 0},
    };
    add_sphere(6, 8);
    add_torus();
    add_trapezoid();
    const auto before = shapes();
    const std::size_t all = count();
    ASSERT_EQ(all, 48u + 16u + 1u);
    for (int mode : {0, 1}) {
        for (const row &r : rows) {
            SCOPED_TRACE(std::string(r.file) + " mode " + std::to_string(mode));
            // Each row starts from the same world: the one just read back is saved again.
            engine_settings.coordinates_auto_correct_mode = mode;
            ASSERT_EQ(engine_save(home.file(r.file).c_str(), nullptr, r.flags), 0) << errors();
            ASSERT_EQ(VORNIX_engine_load_world(r.file, home.dir().path().c_str(), "bitmaps", editor_no_bitmaps), 0)
                << errors();
            engine_settings.coordinates_auto_correct_mode = mode;
            EXPECT_EQ(count(), all) << errors();
            if (!r.keeps_places) {
                // The mesh replaces the world: the next row starts again from the first world.
                ASSERT_EQ(VORNIX_engine_load_world("one.wld", home.dir().path().c_str(), "bitmaps", editor_no_bitmaps),
                          0);
                continue;
            }
            auto after = shapes();
            // A binary file puts the world's groups under a group named after the file.
            for (const char *name : {"sphere", "torus", "side"}) {
                ASSERT_EQ(after[name].size(), before.at(name).size()) << name;
                // With the correction on the reader may move coordinates onto the affine fit.
                if (mode == 0) {
                    EXPECT_TRUE(same_shapes(after[name], before.at(name), r.precision)) << name;
                }
            }
        }
    }
}

// A name with a line feed, a tab, a quote, a leading blank and bytes above 127 (a whole UTF-8
// character and a lone byte) is stored world-safe where it enters the engine, in every kind of
// record, and comes back as stored from every format.
TEST_F(WorldRoundTrip, ANameOfAnyBytesIsStoredWorldSafeAndComesBackInEveryFormat) {
    const char *given = " lead\nline\ttab\"quote\xC3\xA9\xFF";
    const std::string safe = " lead_line_tab_quote\xC3\xA9_";
    add_trapezoid();
    group *g = lookup<group>(VORNIX_group_create(given));
    ASSERT_NE(g, nullptr);
    polygon *p = add_mapped(g, {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}}, "x");
    ASSERT_EQ(VORNIX_polygon_set_name(p->handle, given), 0);
    const vornix_handle cam = VORNIX_camera_create(given);
    VORNIX_camera_set_save_flag(cam, 1);
    const double at[3] = {1, 2, 3}, points[6] = {0, 0, 0, 1, 1, 1};
    ASSERT_NE(VORNIX_light_create(given, at), 0u);
    const vornix_handle t = VORNIX_track_create(given, 0, points, 2);
    VORNIX_track_set_save_flag(t, 1);
    bitmap_texture *sky = vxtest::make_bitmap("sky.bmp", 2, 2, {{0, 0, 0}, {255, 255, 255}}, {0, 1, 1, 0});
    const vornix_handle b = VORNIX_background_create(given, sky->handle);
    VORNIX_background_set_save_flag(b, 1);

    auto names = [] {
        std::map<std::string, std::vector<std::string>> all;
        for (group *x = world_lists.groups; x; x = x->next) all["group"].push_back(x->name ? x->name : "");
        for (polygon *x = polygon_get_first_polygon(); x; x = polygon_get_next(x)) all["polygon"].push_back(x->name ? x->name : "");
        for (camera *x = world_lists.cameras; x; x = x->next) all["camera"].push_back(x->name ? x->name : "");
        for (light *x = world_lists.lights; x; x = x->next) all["light"].push_back(x->name ? x->name : "");
        for (track *x = world_lists.tracks; x; x = x->next) all["track"].push_back(x->name ? x->name : "");
        for (background *x = world_lists.backgrounds; x; x = x->next) all["background"].push_back(x->name ? x->name : "");
        return all;
    };
    auto expect_safe_names = [&] {
        auto all = names();
        // A group's name has no blanks either.
        EXPECT_EQ(std::count(all["group"].begin(), all["group"].end(), "_lead_line_tab_quote\xC3\xA9_"), 1);
        for (const char *kind : {"polygon", "camera", "light", "track", "background"})
            EXPECT_EQ(std::count(all[kind].begin(), all[kind].end(), safe), 1) << kind;
    };
    expect_safe_names();
    const std::pair<const char *, int> saves[] = {
        {"one.wld", no_normals}, {"groups.wld", no_normals | per_group_files}, {"w.VORNIX", no_normals}, {"w.vornix3d", no_normals}};
    for (const auto &[file, flags] : saves) {
        SCOPED_TRACE(file);
        ASSERT_EQ(engine_save(home.file(file).c_str(), nullptr, flags), 0) << errors();
        ASSERT_EQ(VORNIX_engine_load_world(file, home.dir().path().c_str(), "bitmaps", editor_no_bitmaps), 0)
            << errors();
        expect_safe_names();
    }
}

// Every way a name reaches the engine besides its name exports stores it world-safe: a name with a
// line feed given at each of them comes in as "two_lines", and the world then saves as .wld and
// opens again with it (a name the text format cannot hold would fail every later .wld save).
TEST_F(WorldRoundTrip, ANameWithALineFeedIsStoredWorldSafeAtEveryEntry) {
    const std::string lf = "two\nlines";
    auto write_text = [&](const std::string &file, const std::string &text) {
        std::FILE *f = std::fopen(home.file(file).c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    };
    const std::string square = "\t\tCOLOR: 10 20 30\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
                               "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n\t\t\t0 0 0 0 0 100\n"
                               "\t\t\t1 0 0 1 0 100\n\t\t\t1 1 0 1 1 100\n\t\t\t0 1 0 0 1 100\n";
    const std::string quoted = "\"" + lf + "\"";
    auto load_text = [&](const std::string &text) {
        write_text("given.wld", text);
        ASSERT_EQ(VORNIX_engine_load_world("given.wld", home.dir().path().c_str(), "bitmaps", editor_no_bitmaps), 0)
            << errors();
    };
    struct row {
        const char *entry, *kind;
        std::function<void()> enter;
    };
    const row rows[] = {
        {"File > Add World of a file whose title has a line feed", "group",
         [&] {
             add_trapezoid();
             ASSERT_EQ(engine_save(home.file(lf + ".wld").c_str(), nullptr, no_normals), 0) << errors();
             ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", editor_no_bitmaps), 0);
             const double at[3] = {0, 0, 0};
             ASSERT_NE(VORNIX_engine_add_world((lf + ".wld").c_str(), home.dir().path().c_str(), "bitmaps", at), 0xFFFFFFFFu)
                 << errors();
         }},
        {"a camera made again from its values", "camera",
         [&] {
             vornix_camera_values values{};
             ASSERT_EQ(VORNIX_camera_save(VORNIX_camera_get_first_camera(), &values), 0);
             const vornix_handle c = VORNIX_camera_recreate(lf.c_str(), &values);
             ASSERT_NE(c, 0u);
             VORNIX_camera_set_save_flag(c, 1);
         }},
        {"an animation copied under a new name", "animation",
         [&] {
             const vornix_handle c = VORNIX_animation_duplicate(VORNIX_animation_create("fire"), lf.c_str());
             ASSERT_NE(c, 0u);
             VORNIX_animation_set_save_flag(c, 1);
         }},
        {"a quoted module name in a .wld file", "group",
         [&] {
             load_text("BEGIN_DESIGN:\nBEGIN_MODULE: " + quoted + "\n\tPOLYGON: lid\n" + square +
                       "END_MODULE:\nBEGIN_MODULE: MAIN\n\tPOLYGON: floor\n" + square + "\tOBJECT:\n\t\tMODULE_NAME: " + quoted +
                       "\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n\t\t\t10 0 0 1\n\tEND_OBJECT:\n"
                       "END_MODULE: MAIN\nEND_DESIGN:\n");
         }},
        {"a quoted polygon name in a .wld file", "polygon",
         [&] { load_text("BEGIN_DESIGN:\nBEGIN_MODULE: MAIN\n\tPOLYGON: " + quoted + "\n" + square + "END_MODULE: MAIN\nEND_DESIGN:\n"); }},
        {"names in a binary file", "polygon",
         [&] {
             add_trapezoid();
             // Set straight on the records, as an old file holds them.
             ASSERT_EQ(j_duplicate_name(&polygon_get_first_polygon()->name, lf.c_str()), 0);
             ASSERT_EQ(j_duplicate_name(&world_lists.cameras->name, lf.c_str()), 0);
             world_lists.cameras->save_flag = 1;
             ASSERT_EQ(engine_save(home.file("given.VORNIX").c_str(), nullptr, no_normals), 0) << errors();
             ASSERT_EQ(VORNIX_engine_load_world("given.VORNIX", home.dir().path().c_str(), "bitmaps", editor_no_bitmaps), 0)
                 << errors();
             EXPECT_EQ(count_named("camera", "two_lines"), 1);
         }},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.entry);
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", editor_no_bitmaps), 0);
        r.enter();
        EXPECT_EQ(count_named(r.kind, "two_lines"), 1);
        EXPECT_EQ(count_named_with(r.kind, '\n'), 0);
        // Each row goes on to the next whatever happened: every entry is checked.
        if (engine_save(home.file("after.wld").c_str(), nullptr, no_normals) != 0) {
            ADD_FAILURE() << "the .wld save failed: " << errors();
            continue;
        }
        if (VORNIX_engine_load_world("after.wld", home.dir().path().c_str(), "bitmaps", editor_no_bitmaps) != 0) {
            ADD_FAILURE() << "the saved world did not open: " << errors();
            continue;
        }
        EXPECT_EQ(count_named(r.kind, "two_lines"), 1);
    }
}

// A name that came in around the exports (here set straight on the record) and that the text
// format cannot hold: the .wld save fails and leaves the old file. The binary formats hold any
// byte; their reader stores the name world-safe, as every name enters the engine.
TEST_F(WorldRoundTrip, NoSaveSucceedsWithANameItsReaderWouldMisread) {
    add_trapezoid();
    polygon *p = polygon_get_first_polygon();
    const std::string raw = "two\nlines";
    ASSERT_EQ(j_duplicate_name(&p->name, raw.c_str()), 0);
    for (const char *file : {"one.wld", "groups.wld"}) {
        std::FILE *f = std::fopen(home.file(file).c_str(), "wb");
        std::fputs("the old world", f);
        std::fclose(f);
        EXPECT_EQ(engine_save(home.file(file).c_str(), nullptr, no_normals | (file[0] == 'g' ? per_group_files : 0)), -1)
            << file;
        EXPECT_EQ(vxtest::read_file(home.file(file)), "the old world") << file;
    }
    EXPECT_NE(errors().find("engine_save_wld_format: the name \"two_lines\" holds a character"), std::string::npos)
        << errors();
    for (const char *file : {"w.VORNIX", "w.vornix3d"}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(engine_save(home.file(file).c_str(), nullptr, no_normals), 0) << errors();
        ASSERT_EQ(VORNIX_engine_load_world(file, home.dir().path().c_str(), "bitmaps", editor_no_bitmaps), 0);
        ASSERT_EQ(count(), 1u);
        EXPECT_STREQ(polygon_get_first_polygon()->name, "two_lines");
        ASSERT_EQ(j_duplicate_name(&polygon_get_first_polygon()->name, raw.c_str()), 0);
    }
}

}  // namespace
