// Vertex normals of a group: the automatic modes over two faces of a cube.
#include <gtest/gtest.h>

#include <array>

#include "core/groups/group.h"
#include "core/settings/engine_settings.h"
#include "core/math/sort.h"
#include "group_fixture.h"

namespace {

using normal_bytes = std::array<int, 3>;

// Coordinates are compared exactly, which works because the corners are small whole numbers. A
// missing point fails the test but lets it run on with zeros.
normal_bytes normal_at(const polygon *p, double x, double y, double z) {
    for (const point *q = p->points; q; q = q->next)
        if (q->x == x && q->y == y && q->z == z) return {q->normal[0], q->normal[1], q->normal[2]};
    ADD_FAILURE() << "no such point";
    return {};
}

// Two unit squares at right angles that share the edge from (1, 0, 1) to (1, 1, 1). Points on that
// edge can be smoothed; the others belong to one face and keep its normal.
class GroupNormals : public vxtest::group_world {
protected:
    group *cube = nullptr;
    polygon *top = nullptr, *side = nullptr;
    // Read when the fixture is constructed, before a test changes the global setting, and put back
    // in TearDown so that later tests see the old mode.
    int saved_mode = engine_settings.vertex_normals_angle;

    void SetUp() override {
        group_world::SetUp();
        cube = make("cube");
        top = add_square(cube, 1);  // z = 1, normal +z
        side = add_polygon(cube, {{1, 0, 1}, {1, 1, 1}, {1, 1, 0}, {1, 0, 0}});  // normal +x
        // The expected normals below rest on these directions; a reversed corner order would flip
        // their signs.
        ASSERT_EQ(top->plane[2], 1.0);
        ASSERT_EQ(side->plane[0], 1.0);
    }
    void TearDown() override {
        engine_settings.vertex_normals_angle = saved_mode;
        math_free_sort_tables();  // the smoothing's sort cells are not the group's memory
        group_world::TearDown();
    }
};

TEST_F(GroupNormals, AutomaticModes) {
    struct mode_case {
        int mode;
        normal_bytes shared_on_top;  // at (1, 0, 1), a point of both faces
    };
    // A unit normal is stored scaled to 127. The mean of +z and +x is (0.707, 0, 0.707), and 0.707
    // * 127 = 89.8 rounds to 90. The third value is only a marker.
    const normal_bytes own = {0, 0, 127}, mean = {90, 0, 90}, kept = {1, 2, 3};
    const mode_case cases[] = {
        {VERTEX_NORMALS_SMOOTH_180, mean},
        {60, mean},      // the faces meet at 90 degrees: 45 each from the mean
        {30, own},
        {0, own},
        {200, own},      // above 180: smoothing up to 30 degrees
        {VERTEX_NORMALS_FLAT, own},
        {VERTEX_NORMALS_KEEP, kept},
    };
    for (const mode_case &c : cases) {
        // Writes the marker to every point before each mode, so a result left from the previous
        // case cannot pass and a mode that writes nothing is seen.
        for (polygon *p : {top, side})
            for (point *q = p->points; q; q = q->next) {
                q->normal[0] = 1;
                q->normal[1] = 2;
                q->normal[2] = 3;
            }
        engine_settings.vertex_normals_angle = c.mode;
        group_calculate_vertices_normals_by_mode(cube);
        EXPECT_EQ(normal_at(top, 1, 0, 1), c.shared_on_top) << c.mode;
        // The keep mode leaves the marker on these points too, so the face normals are not
        // expected there.
        if (c.mode != VERTEX_NORMALS_KEEP) {
            EXPECT_EQ(normal_at(top, 0, 0, 1), own) << c.mode;  // only on the top face
            EXPECT_EQ(normal_at(side, 1, 0, 0), (normal_bytes{127, 0, 0})) << c.mode;
        }
    }
}

TEST_F(GroupNormals, DisabledGroupKeepsItsNormals) {
    group_set_disabled(cube, 1);
    group_set_flat_vertex_normals(cube);
    // No normals were calculated before, so they are still zero; a flat pass that did not skip the
    // disabled group would leave (0, 0, 127).
    EXPECT_EQ(normal_at(top, 0, 0, 1), (normal_bytes{0, 0, 0}));
}

TEST_F(GroupNormals, PolygonListNormalsAreSummedAtSharedPoints) {
    // Works on a polygon list instead of a group. At (1, 1, 1) the sum (1, 0, 1) is brought back
    // to length 127, which gives 90 for x and z.
    group_calculate_vertices_normals(root_list());
    EXPECT_EQ(normal_at(top, 1, 1, 1), (normal_bytes{90, 0, 90}));
    EXPECT_EQ(normal_at(side, 1, 1, 1), (normal_bytes{90, 0, 90}));
    EXPECT_EQ(normal_at(top, 0, 1, 1), (normal_bytes{0, 0, 127}));
    EXPECT_EQ(normal_at(side, 1, 1, 0), (normal_bytes{127, 0, 0}));
}

}  // namespace
