// The count of position changes as a caller keeping positions relies on it: every export that moves
// or frees points of the world moves it; the point setters by exactly one per call that writes; a
// refused write, a read, a write of other values and a new polygon leave it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

struct xyz {
    double x, y, z;
};

// A group of two polygons in the world: a flat square and a bent quad.
struct Block {
    // Members are initialised in the order they are declared, and each step here leans on an
    // earlier one: add() reads group, corner reads square, and next reads corner. Reordering these
    // lines would hand over handles that are not set yet.
    vornix_handle group = VORNIX_group_create("block");
    vornix_handle square = add({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    // Three corners lie at z 0 and the third stands at z 0.5, far beyond the tolerance of 0.001
    // used by the flattening case, so that case has something to move.
    vornix_handle bent = add({{3, 0, 0}, {3, 1, 0}, {4, 1, 0.5}, {4, 0, 0}});
    vornix_handle corner = VORNIX_polygon_get_first_point(square);
    vornix_handle next = VORNIX_point_get_next_point(corner);

    // Builds the polygon with the engine's inner functions, adding corners in the order given. The
    // first three of the eight values are the position.
    vornix_handle add(std::initializer_list<xyz> corners) {
        polygon *p = init_poly();
        for (const xyz &c : corners) {
            const double values[8] = {c.x, c.y, c.z, 0, 0, 8.5, 0, 0};
            polygon_add_point(p, values);
        }
        // Worked out once the last corner is in, since the derived values depend on the whole
        // outline, and before the polygon is linked into the world.
        polygon_calculate_values(p);
        // The leading :: is needed: inside Block the plain name group means the member handle,
        // which hides the global type.
        p->group = lookup<::group>(group);
        polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, p);
        return p->handle;
    }
};

// One action on a fresh Block and the inclusive bounds for how far the count may go. Equal bounds
// demand an exact number, so 0, 0 means the count must stand still.
struct count_case {
    const char *name;
    std::function<void(const Block &)> act;
    std::uint64_t least, most;  // how far the count moves
};

// All 64 bits set, the largest value of the type, so as an upper bound it admits any count.
constexpr std::uint64_t kAny = ~std::uint64_t{0};
// A displacement for the move cases and a target for the placing cases. No component is zero, so a
// move shifts the points along all three axes.
const double kOffset[3] = {1, 2, 3};

const count_case count_cases[] = {
    {"one point set", [](const Block &b) { const double at[3] = {5, 5, 5}; VORNIX_point_set_xyz(b.corner, at); }, 1, 1},
    {"one point refused", [](const Block &b) { const double at[3] = {NAN, 5, 5}; VORNIX_point_set_xyz(b.corner, at); },
     0, 0},
    {"a list set",
     [](const Block &b) {
         // Two points are written but the bounds are 1, 1: the count goes up once per call, not
         // once per point.
         const vornix_handle points[2] = {b.corner, b.next};
         const double at[6] = {5, 5, 0, 5, 6, 0};
         VORNIX_point_set_xyz_list(points, 2, at);
     },
     1, 1},
    {"a list refused",
     [](const Block &b) {
         const vornix_handle points[2] = {b.corner, b.next};
         // Only the second point's y is infinite. The bounds 0, 0 therefore also show that the
         // first point, whose numbers are finite, is not written before the refusal.
         const double at[6] = {5, 5, 0, 5, INFINITY, 0};
         VORNIX_point_set_xyz_list(points, 2, at);
     },
     0, 0},
    {"reads and other values",
     [](const Block &b) {
         double at[3], uv[2] = {0.5, 0.5}, normal[3] = {0, 0, 1};
         VORNIX_point_get_xyz(b.corner, at);
         VORNIX_point_set_bitmap_xy(b.corner, 0, uv);
         VORNIX_point_set_normal(b.corner, normal);
         VORNIX_point_set_brightness(b.corner, 50);
         VORNIX_polygon_is_valid(b.square);
         VORNIX_polygon_flip_visible_side(b.square);
     },
     0, 0},
    {"a new polygon",
     [](const Block &b) {
         const vornix_handle made = VORNIX_polygon_create();
         for (double x : {7.0, 8.0, 8.0}) {
             const double values[6] = {x, x == 7.0 ? 0.0 : 1.0, 0, 0, 0, 100};
             VORNIX_polygon_add_point(made, values);
         }
         VORNIX_polygon_set_group(made, b.group);
         VORNIX_engine_add_polygon(made);
     },
     0, 0},
    {"polygon moved", [](const Block &b) { VORNIX_polygon_move(b.square, kOffset); }, 1, kAny},
    {"polygon placed", [](const Block &b) { VORNIX_polygon_set_location(b.square, kOffset); }, 1, kAny},
    {"polygon turned", [](const Block &b) { VORNIX_polygon_rotate_z(b.square, 30); }, 1, kAny},
    {"polygon scaled", [](const Block &b) { VORNIX_polygon_scale(b.square, 2, 2, 2); }, 1, kAny},
    {"group moved", [](const Block &b) { VORNIX_group_move(b.group, kOffset, 0); }, 1, kAny},
    {"group placed", [](const Block &b) { VORNIX_group_set_location(b.group, kOffset); }, 1, kAny},
    {"group turned", [](const Block &b) { VORNIX_group_rotate(b.group, 30, 0, 2); }, 1, kAny},
    {"group scaled", [](const Block &b) { VORNIX_group_scale(b.group, 0, 2, 2, 2); }, 1, kAny},
    {"bent polygon made flat", [](const Block &b) { polygon_make_coplanner(lookup<polygon>(b.bent), 0.001); }, 1,
     kAny},
    {"point deleted", [](const Block &b) { VORNIX_polygon_delete_point(b.square, b.corner); }, 1, kAny},
    {"polygon deleted", [](const Block &b) { VORNIX_polygon_delete(b.bent); }, 1, kAny},
    {"world loaded again", [](const Block &) { VORNIX_engine_load_world(nullptr, "", "", 4); }, 1, kAny},
};

class PointPositionCount : public vxtest::world_test {
protected:
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }
};

TEST_F(PointPositionCount, MovesWithEveryChangeOfWhereAPointStandsAndOnlyThen) {
    const std::uint64_t start = VORNIX_point_get_position_change_count();
    // The load in SetUp has already run, and the count must not be 0 after it, so a copy that a
    // caller set to zero differs from it.
    EXPECT_NE(start, 0u);
    for (const count_case &c : count_cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each row, so that a deleted point or a scaled group does not carry
        // over into the next one.
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        Block block;
        // Read only after the load and the building of the Block, because a load moves the count
        // by itself, as the last row of the table demands.
        const std::uint64_t before = VORNIX_point_get_position_change_count();
        c.act(block);
        // The difference is unsigned, so a count that fell would wrap to a huge number and break
        // the upper bound of the exact rows.
        const std::uint64_t moved = VORNIX_point_get_position_change_count() - before;
        EXPECT_GE(moved, c.least);
        EXPECT_LE(moved, c.most);
    }
}

}  // namespace
