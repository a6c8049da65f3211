// Groups with polygons: extraction, counts, copies and triangles, intersections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/groups/group.h"
#include "core/bsp/walk.h"
#include "group_fixture.h"
#include "support/report_capture.h"

namespace {

using GroupPolygons = vxtest::group_world;
using vxtest::xyz;

std::vector<xyz> corners(const polygon *p) {
    std::vector<xyz> out;
    for (const point *q = p->points; q; q = q->next) out.push_back({q->x, q->y, q->z});
    return out;
}

std::vector<polygon *> polygons_of(const group *g) {
    std::vector<polygon *> out;
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p))
        if (p->group == g) out.push_back(p);
    return out;
}

TEST_F(GroupPolygons, DeletingHandsPolygonsToTheFather) {
    group *house = make("house");
    group *room = make("room", house);
    group *first = make("first", room);  // the first group of the world list
    polygon *in_room = add_square(room);
    polygon *in_first = add_square(first, 1);
    ASSERT_EQ(group_delete(&world_lists.groups, first), 0);
    EXPECT_EQ(in_first->group, room);
    ASSERT_EQ(group_delete(&world_lists.groups, room), 0);
    EXPECT_EQ(in_room->group, house);
    EXPECT_EQ(in_first->group, house);
    ASSERT_EQ(group_delete(&world_lists.groups, house), 0);
    EXPECT_EQ(in_room->group, nullptr);  // polygons are never freed here
    EXPECT_EQ(polygon_get_first_polygon() != nullptr, true);
}

TEST_F(GroupPolygons, CountsOverEnabledAndAllParts) {
    group *house = make("house");
    group *room = make("room", house);
    add_square(house);
    add_square(room, 1);
    add_polygon(room, {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}});
    add_square(nullptr, 3);
    EXPECT_EQ(group_count_polygons(house), 3);
    EXPECT_EQ(group_count_polygons_in_enabled_parts(house), 3);
    EXPECT_EQ(group_count_points_in_enabled_parts(house), 11);
    EXPECT_EQ(group_count_polygons_in_enabled_parts(nullptr), 4);
    disable(room);
    EXPECT_EQ(group_count_polygons(house), 3);  // all parts: disabled groups count
    EXPECT_EQ(group_count_polygons_in_enabled_parts(house), 1);
    EXPECT_EQ(group_count_polygons_in_enabled_parts(room), 0);
    EXPECT_EQ(group_count_polygons_in_enabled_parts(nullptr), 2);
}

TEST_F(GroupPolygons, PolygonByOrientationPrefersTheGroupItself) {
    group *house = make("house");
    group *room = make("room", house);
    polygon *below = add_polygon(room, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, ORIENTATION_TOP);
    EXPECT_EQ(group_get_polygon_by_orientation(house, ORIENTATION_TOP), below);
    polygon *own = add_polygon(house, {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}}, ORIENTATION_TOP);
    add_polygon(room, {{0, 0, 6}, {1, 0, 6}, {1, 1, 6}}, ORIENTATION_TOP);  // first in the walk
    EXPECT_EQ(group_get_polygon_by_orientation(house, ORIENTATION_TOP), own);
    EXPECT_EQ(group_get_polygon_by_orientation(house, ORIENTATION_BACK), nullptr);
}

TEST_F(GroupPolygons, TriangulatingAQuadGivesTheFan) {
    group *quad_group = make("quad");
    add_polygon(quad_group, {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}});
    group *copy = group_duplicate_tree_triangled(quad_group, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->name, "quad_2");
    std::vector<polygon *> triangles = polygons_of(copy);
    ASSERT_EQ(triangles.size(), 2u);
    // Pushed first on the root list: the last triangle made stands first.
    EXPECT_EQ(corners(triangles[1]), (std::vector<xyz>{{0, 0, 0}, {0, 1, 0}, {2, 1, 0}}));
    EXPECT_EQ(corners(triangles[0]), (std::vector<xyz>{{0, 0, 0}, {2, 1, 0}, {2, 0, 0}}));
    for (polygon *t : triangles) EXPECT_DOUBLE_EQ(t->plane[2], 1.0);
    EXPECT_EQ(polygons_of(quad_group).size(), 1u);  // the source stays
}

TEST_F(GroupPolygons, TriangleOnALineIsLeftOut) {
    group *g = make("g");
    // (p0, p1, p2) is fine; (p0, p2, p3) lies on one line through p0.
    add_polygon(g, {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {-1, -1, 0}});
    vxtest::report_capture reports;
    group *copy = group_duplicate_tree_triangled(g, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(polygons_of(copy).size(), 1u);
    EXPECT_NE(reports.text().find("group_duplicate_tree_triangled: bad polygon\n"),
              std::string::npos);
}

// Pieces split from one polygon share a family; a copy is a polygon of its own and must not point
// into the source's family, whose pieces may be freed long before the copy.
TEST_F(GroupPolygons, CopiesBelongToNoFamily) {
    using copier = group *(*)(group *, group *);
    for (copier duplicate : {&group_duplicate_tree, &group_duplicate_tree_triangled}) {
        group *g = make("split");
        polygon *head = add_square(g);
        polygon *piece = add_square(g, 1);
        polygon *family = nullptr;
        ASSERT_EQ(add_polygon_family_list(&family, head), 0);
        ASSERT_EQ(add_polygon_family_list(&family, piece), 0);
        group *copy = duplicate(g, nullptr);
        ASSERT_NE(copy, nullptr);
        std::vector<polygon *> copies = polygons_of(copy);
        ASSERT_FALSE(copies.empty());
        for (polygon *c : copies) {
            EXPECT_EQ(c->rare().family_head, nullptr);
            EXPECT_EQ(c->rare().family_next, nullptr);
        }
        EXPECT_EQ(head->rare().family_next, piece);  // the source's family is as it was
    }
}

TEST_F(GroupPolygons, DuplicateTreeCopiesSubGroupsAndOwnPolygons) {
    group *house = make("house");
    group *room = make("room", house);
    add_square(house);
    add_square(room, 1);
    add_square(room, 2);
    group *copy = group_duplicate_tree(house, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->father, nullptr);
    group *room_copy = group_find_using_name(world_lists.groups, "room_2");
    ASSERT_NE(room_copy, nullptr);
    EXPECT_EQ(room_copy->father, copy);
    EXPECT_EQ(polygons_of(copy).size(), 1u);
    EXPECT_EQ(polygons_of(room_copy).size(), 2u);
    EXPECT_EQ(group_count_polygons(nullptr), 6);
}

TEST_F(GroupPolygons, DuplicateTreeUnderItsOwnChildCopiesOnce) {
    // The copy hangs below the original: it must not be copied again and again.
    group *house = make("house");
    group *room = make("room", house);
    add_square(room);
    group *copy = group_duplicate_tree(house, room);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->father, room);
    EXPECT_EQ(group_count_included_groups(world_lists.groups, nullptr), 5);  // 4 groups + world
    EXPECT_EQ(group_count_polygons(nullptr), 2);
}

TEST_F(GroupPolygons, IntersectionsCountCrossingPairsButNotAncestors) {
    group *a = make("a");
    group *b = make("b");
    add_square(a);                                                      // z = 0
    add_polygon(b, {{0.5, 0.5, -1}, {0.5, 0.6, 1}, {0.5, 0.4, 1}});     // crosses it
    add_polygon(b, {{5, 5, -1}, {5, 5.1, 1}, {5, 4.9, 1}});             // misses it
    // The edges of the first group's polygons are tested against the second's.
    EXPECT_EQ(group_count_intersections(b, a), 1);
    group *child = make("child", a);
    add_polygon(child, {{0.5, 0.5, -1}, {0.5, 0.6, 1}, {0.5, 0.4, 1}});  // would count 1
    EXPECT_EQ(group_count_intersections(child, a), 0);
}

}  // namespace
