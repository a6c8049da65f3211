// Boxes, centres, integer boxes after loading, the axis system and the geometry signature.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <utility>

#include "core/groups/group.h"
#include "group_fixture.h"

namespace {

using GroupGeometry = vxtest::group_world;

// A group's box takes in its own polygons and those of the groups below it, so the room's square
// stretches the house's box to x 3, y 4 and z 4. A polygon without a group widens the world's box
// but no group's.
TEST_F(GroupGeometry, BoxAndCentreCoverEnabledPolygonsOfEnabledParts) {
    group *house = make("house");
    group *room = make("room", house);
    add_square(house, 0, 0, 0);          // 0..1, 0..1, z 0
    add_square(room, 4, 2, 3);           // 2..3, 3..4, z 4
    add_square(house, 10, 50, 50)->disabled = 1;  // left out
    add_square(nullptr, -2, -5, -5);     // in the world only
    double box[6], centre[3];
    group_get_bounding_box(house, box);
    EXPECT_EQ((std::array<double, 6>{box[0], box[1], box[2], box[3], box[4], box[5]}),
              (std::array<double, 6>{0, 0, 0, 3, 4, 4}));
    // The centre matches the middle of the box: (0 + 3) / 2 = 1.5, then (0 + 4) / 2 = 2 twice. The
    // mean of the eight enabled corner points is the same here.
    group_get_center_of_mass(house, centre);
    EXPECT_EQ((vxtest::xyz{centre[0], centre[1], centre[2]}), (vxtest::xyz{1.5, 2, 2}));
    // NULL asks for the world: the ungrouped square moves the minimum to -5, -5, -2, while the
    // disabled square at 50 stays out here too.
    group_get_bounding_box(nullptr, box);
    EXPECT_EQ((std::array<double, 6>{box[0], box[1], box[2], box[3], box[4], box[5]}),
              (std::array<double, 6>{-5, -5, -2, 3, 4, 4}));
    disable(room);
    group_get_bounding_box(house, box);
    EXPECT_EQ(box[3], 1.0);
}

// With no polygon to widen it, the box keeps its minimum above its maximum. A caller has to test
// for that before taking a size or a centre from it.
TEST_F(GroupGeometry, EmptyGroupHasAnInsideOutBox) {
    group *empty = make("empty");
    double box[6];
    group_get_bounding_box(empty, box);
    EXPECT_EQ(box[0], GROUP_FLOAT_MAX);
    EXPECT_EQ(box[3], -GROUP_FLOAT_MAX);
}

TEST_F(GroupGeometry, IntegerBoxesWidenEveryAncestorAndTheWorld) {
    group *house = make("house");
    group *room = make("room", house);
    group *empty = make("empty");
    add_polygon(room, {{0.7, 0.2, 1.9}, {3.9, 0.2, 1.9}, {3.9, 2.5, 1.9}});
    add_polygon(house, {{-1.5, 0, 0}, {0, 0, 0}, {0, 1, 0}});
    // This one call stores the boxes in the groups and in world_lists, so it has to come after the
    // polygons are added.
    calculate_groups_and_world_bounding_boxes();
    // Truncated towards zero: 0.7 -> 0, 3.9 -> 3, -1.5 -> -1.
    EXPECT_EQ((std::array<int, 6>{room->box_min[0], room->box_min[1], room->box_min[2],
                                  room->box_max[0], room->box_max[1], room->box_max[2]}),
              (std::array<int, 6>{0, 0, 1, 3, 2, 1}));
    // The house's own triangle gives -1..0 in x and 0..1 in y; the room's box of 0..3, 0..2 and
    // 1..1 widens that to -1..3, 0..2 and 0..1.
    EXPECT_EQ((std::array<int, 6>{house->box_min[0], house->box_min[1], house->box_min[2],
                                  house->box_max[0], house->box_max[1], house->box_max[2]}),
              (std::array<int, 6>{-1, 0, 0, 3, 2, 1}));
    // The point is the middle of the integer box with the half kept: (0 + 3) / 2 = 1.5 in x, where
    // the untruncated range 0.7..3.9 would give 2.3.
    EXPECT_EQ((vxtest::xyz{group_reference_point(room)[0], group_reference_point(room)[1],
                           group_reference_point(room)[2]}),
              (vxtest::xyz{1.5, 1, 1}));
    // An empty group has a point as well: INT_MAX and INT_MIN add up to -1, and half of that is
    // -0.5.
    EXPECT_EQ((vxtest::xyz{group_reference_point(empty)[0], group_reference_point(empty)[1],
                           group_reference_point(empty)[2]}),
              (vxtest::xyz{-0.5, -0.5, -0.5}));
    EXPECT_EQ(empty->box_min[0], INT_MAX);
    const double *world = world_lists.world_box;
    EXPECT_EQ((std::array<double, 6>{world[0], world[1], world[2], world[3], world[4], world[5]}),
              (std::array<double, 6>{-1, 0, 0, 3, 2, 1}));
    EXPECT_EQ((vxtest::xyz{world_lists.world_centre[0], world_lists.world_centre[1],
                           world_lists.world_centre[2]}),
              (vxtest::xyz{1, 1, 0.5}));
}

// Converting a double outside the range of int is undefined in C++, so such coordinates have to be
// held at the limits before the conversion. The ordinary 1 in the same polygon comes through
// unchanged.
TEST_F(GroupGeometry, IntegerBoxesHoldAbsurdCoordinatesAtTheirLimits) {
    group *far = make("far");
    add_polygon(far, {{-1e20, 0, 0}, {0, 0, 1e20}, {0, 1, 0}});
    calculate_groups_and_world_bounding_boxes();
    EXPECT_EQ(far->box_min[0], INT_MIN);
    EXPECT_EQ(far->box_max[2], INT_MAX);
    EXPECT_EQ(far->box_max[1], 1);
}

TEST_F(GroupGeometry, AxisSystemFromOrientedPolygons) {
    enum shape { none, facing_x, facing_z };
    struct axis_case {
        const char *name;
        shape first;
        int first_orientation;
        shape second;
        int second_orientation;
        int result;
        vxtest::xyz x, y, z;
    };
    const double h = std::sqrt(0.5);
    // Back and top give the x and z axes along the polygon's normal, front and bottom against it.
    // The missing axis is a cross product, y = z x x or z = x x y. With parallel normals that
    // product is zero, hence -1 and zero x and y axes.
    const axis_case cases[] = {
        {"back +x, top +z", facing_x, ORIENTATION_BACK, facing_z, ORIENTATION_TOP, 0,
         {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"front +x, bottom +z", facing_x, ORIENTATION_FRONT, facing_z, ORIENTATION_BOTTOM, 0,
         {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"top parallel to back", facing_x, ORIENTATION_BACK, facing_x, ORIENTATION_TOP, -1,
         {0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
        // Only z: x runs along the first edge of the first oriented polygon.
        {"top only", none, 0, facing_z, ORIENTATION_TOP, 0, {h, h, 0}, {-h, h, 0}, {0, 0, 1}},
        // Only x: y runs along that edge.
        {"back only", facing_x, ORIENTATION_BACK, none, 0, 0, {1, 0, 0}, {0, h, h}, {0, -h, h}},
    };
    for (const axis_case &c : cases) {
        group *g = make("g");
        for (auto [kind, orientation] : {std::pair{c.first, c.first_orientation},
                                         std::pair{c.second, c.second_orientation}}) {
            if (kind == facing_x) add_polygon(g, {{0, 0, 0}, {0, 1, 1}, {0, 1, 0}}, orientation);
            if (kind == facing_z) add_polygon(g, {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}}, orientation);
        }
        EXPECT_EQ(group_calculate_axis_system(g), c.result) << c.name;
        const double *m = g->axis_system;
        // Each axis fills the first three of four entries: x from 0, y from 4, z from 8. The
        // translation starts at 12.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(m[i], c.x[i], 1e-12) << c.name;
            EXPECT_NEAR(m[4 + i], c.y[i], 1e-12) << c.name;
            EXPECT_NEAR(m[8 + i], c.z[i], 1e-12) << c.name;
        }
        EXPECT_EQ(m[12], 0.0);
        EXPECT_EQ(m[15], 1.0);
        // The next case starts from a clean world.
        polygon_list_free(root_list());
        // The head is cleared so that neither the next add_polygon nor TearDown meets the freed
        // polygons.
        root_list() = nullptr;
        group_delete(&world_lists.groups, g);
    }
}

// The group's own polygons are searched first whatever the group's state: a disabled group has no
// enabled parts, but its own oriented polygons still give its axes.
TEST_F(GroupGeometry, DisabledGroupKeepsTheAxesOfItsOwnPolygons) {
    group *g = make("g");
    add_polygon(g, {{0, 0, 0}, {0, 1, 1}, {0, 1, 0}}, ORIENTATION_BACK);
    polygon *top = add_polygon(g, {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}}, ORIENTATION_TOP);
    disable(g);
    g->accumulated_transform[1] = 1;  // would show if the axes fell back to the transform
    EXPECT_EQ(group_get_polygon_by_orientation(g, ORIENTATION_TOP), top);
    EXPECT_EQ(group_calculate_axis_system(g), 0);
    const double identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(g->axis_system[i], identity[i], 1e-12) << i;
}

TEST_F(GroupGeometry, AxisSystemWithoutOrientedPolygonsIsTheAccumulatedTransform) {
    group *g = make("g");
    add_square(g);
    g->accumulated_transform[1] = 1;
    g->accumulated_transform[12] = 7;  // the translation does not come along
    EXPECT_EQ(group_calculate_axis_system(g), 0);
    EXPECT_EQ(g->axis_system[1], 1.0);
    EXPECT_EQ(g->axis_system[12], 0.0);
}

TEST_F(GroupGeometry, SignatureCountsAndWeighsCoordinates) {
    group *g = make("g");
    // The signature holds the number of polygons, the number of points, the plain sum of the
    // coordinates (46) and a sum weighted by each coordinate's running position from 0. The
    // weights make the last value depend on the order of the coordinates.
    add_polygon(g, {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}});
    double signature[4];
    group_get_geometry_signature(g, signature);
    EXPECT_EQ(signature[0], 1);
    EXPECT_EQ(signature[1], 3);
    EXPECT_EQ(signature[2], 46);
    // 1*0 + 2*1 + 3*2 + 4*3 + 5*4 + 6*5 + 7*6 + 8*7 + 10*8
    EXPECT_EQ(signature[3], 248);
    disable(g);
    group_get_geometry_signature(g, signature);
    EXPECT_EQ(signature[0], 0);
}

TEST_F(GroupGeometry, SignatureOfAbsurdCoordinatesStaysBounded) {
    group *g = make("g");
    add_polygon(g, {{0, 0, 0}, {1e300, 0, 0}, {0, 1e300, 0}});
    double signature[4];
    group_get_geometry_signature(g, signature);  // must end: no subtraction loop over 1e290 steps
    // A NaN would fail this comparison too, so the weighted value must stay a number as well as
    // small.
    EXPECT_LE(signature[3], 1e10);
}

}  // namespace
