// Saving a world in every format the editor saves and reading it back: every polygon the writer
// wrote comes back, also those whose texture coordinates are not an affine function of position
// (a sphere's and a torus's quads, a trapezoid with a square's mapping), with the coordinate
// auto-correction off as the editor runs the engine, and on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/groups/group.h"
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

}  // namespace
