#pragma once
// Small worlds for the selection, built through the engine on an empty loaded world: named groups
// under the root (or under each other) holding squares and triangles at given places.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/support/viewports_fixture.h"
#include "engine/entity_calls.h"
#include "engine/world_calls.h"
#include "host/selection_state.h"

namespace braxel::test {

using Pt = std::array<double, 3>;

class SelectionWorldTest : public ViewportsTest {
protected:
    SelectionWorldTest() {
        EXPECT_TRUE(worlds->LoadWorld(fixture("empty.wld")));
        root = world.RootGroup;
    }

    std::uint32_t group(const std::string &name, std::uint32_t father = 0) {
        std::uint32_t g = engine::group_create(name);
        engine::group_set_father(g, father ? father : root);
        return g;
    }
    // `in_world` false leaves the polygon out of the world's drawn list (its group still lists
    // it), which is quicker for large groups that are never drawn or picked.
    std::uint32_t polygon(std::uint32_t g, const std::vector<Pt> &points, bool in_world = true) {
        std::uint32_t p = engine::polygon_create();
        engine::polygon_set_group(p, g);
        for (const Pt &q : points) engine::polygon_add_point(p, q[0], q[1], q[2], 0, 0, 100);
        if (in_world) engine::add_polygon(p);
        return p;
    }
    // A square in the plane z = h from (x, y) to (x + s, y + s), facing up (+z): its points go
    // clockwise seen from above, starting at (x, y).
    std::uint32_t square(std::uint32_t g, double x, double y, double s, double h = 0) {
        return polygon(g, {{x, y, h}, {x, y + s, h}, {x + s, y + s, h}, {x + s, y, h}});
    }
    // The points of the group at a place, in the engine's order of polygons and points.
    std::vector<std::uint32_t> points_at(std::uint32_t g, const Pt &at) {
        std::vector<std::uint32_t> out;
        for (std::uint32_t p : polygons_of(g))
            for (std::uint32_t pt : points_of(p)) {
                double xyz[3];
                engine::point_xyz(pt, xyz);
                if (xyz[0] == at[0] && xyz[1] == at[1] && xyz[2] == at[2]) out.push_back(pt);
            }
        return out;
    }
    std::vector<std::uint32_t> points_of(std::uint32_t p) {
        std::vector<std::uint32_t> out;
        for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) out.push_back(pt);
        return out;
    }
    std::vector<std::uint32_t> polygons_of(std::uint32_t g) {
        std::vector<std::uint32_t> out;
        for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p)) out.push_back(p);
        return out;
    }

    std::uint32_t root = 0;
};

}  // namespace braxel::test
