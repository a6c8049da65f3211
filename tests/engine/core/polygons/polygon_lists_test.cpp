// Taking single polygons out of a module list and the all-polygons list: the lists keep their order
// whatever the place of the polygon, after re-adding, after other routines relinked them, and after
// a removed polygon was freed.
#include <gtest/gtest.h>

#include <vector>

#include "polygon_fixture.h"

namespace {

using PolygonLists = vxtest::polygon_test;

template <polygon *polygon::*Link>
std::vector<polygon *> walk(polygon *first) {
    std::vector<polygon *> out;
    for (polygon *p = first; p; p = p->*Link) out.push_back(p);
    return out;
}

struct removal_case {
    const char *name;
    std::vector<int> taken;  // places in the list of 6, removed in this order
};

// A list of six appended polygons; the removals of each case, checked after every step in both
// the module list and the all-polygons list.
TEST_F(PolygonLists, RemovalsKeepTheOrderOfTheRest) {
    const std::vector<removal_case> cases = {
        {"head", {0}},
        {"tail", {5}},
        {"middle", {3}},
        {"head twice", {0, 1}},
        {"tail then its new tail", {5, 4}},
        {"neighbours, later one first", {3, 2}},
        {"everything from the middle out", {2, 3, 1, 4, 0, 5}},
    };
    for (const removal_case &c : cases) {
        SCOPED_TRACE(c.name);
        polygon_list_places_forget(nullptr);
        polygon *head = nullptr, *tail = nullptr, *all = nullptr;
        std::vector<polygon *> polygons;
        for (int i = 0; i < 6; ++i) {
            polygons.push_back(make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
            ASSERT_EQ(polygon_append_to_list(&head, &tail, polygons.back()), 0);
        }
        for (auto p = polygons.rbegin(); p != polygons.rend(); ++p) ASSERT_EQ(polygon_add_to_all_polygons_list(&all, *p), 0);
        std::vector<polygon *> expected = polygons;
        for (int at : c.taken) {
            polygon *gone = polygons[static_cast<std::size_t>(at)];
            EXPECT_EQ(polygon_remove_from_list(&head, gone), 0);
            EXPECT_EQ(polygon_remove_from_all_polygons_list(&all, gone), 0);
            std::erase(expected, gone);
            EXPECT_EQ(walk<&polygon::next>(head), expected);
            EXPECT_EQ(walk<&polygon::next_in_all>(all), expected);
            EXPECT_EQ(gone->next, nullptr);
            EXPECT_EQ(gone->next_in_all, nullptr);
            // A second removal finds nothing and changes nothing.
            EXPECT_EQ(polygon_remove_from_list(&head, gone), -1);
            EXPECT_EQ(polygon_remove_from_all_polygons_list(&all, gone), -1);
            EXPECT_EQ(walk<&polygon::next>(head), expected);
        }
        polygon_list_places_forget(nullptr);
    }
}

// Removed polygons come back at the head (or behind their bitmap's first) and leave again; a list
// sorted, popped or with a removed polygon freed in between still loses exactly the one asked for.
TEST_F(PolygonLists, ReAddingRelinkingAndFreeingBetweenRemovals) {
    polygon_list_places_forget(nullptr);
    polygon *head = nullptr;
    std::vector<polygon *> p;
    for (int i = 0; i < 5; ++i) {
        p.push_back(make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
        polygon_set_bitmap_name(p.back(), i % 2 ? "odd" : "even");
        ASSERT_EQ(polygon_add_to_list(&head, p.back()), 0);
    }
    // p4 p3 p2 p1 p0
    ASSERT_EQ(polygon_remove_from_list(&head, p[2]), 0);
    ASSERT_EQ(polygon_add_to_list(&head, p[2]), 0);
    EXPECT_EQ(walk<&polygon::next>(head), (std::vector<polygon *>{p[2], p[4], p[3], p[1], p[0]}));
    ASSERT_EQ(polygon_remove_from_list(&head, p[3]), 0);
    ASSERT_EQ(polygon_add_to_list_by_bitmap(&head, p[3]), 0);  // behind p1, the list's first "odd"
    EXPECT_EQ(walk<&polygon::next>(head), (std::vector<polygon *>{p[2], p[4], p[1], p[3], p[0]}));
    ASSERT_EQ(polygon_remove_from_list(&head, p[1]), 0);
    EXPECT_EQ(walk<&polygon::next>(head), (std::vector<polygon *>{p[2], p[4], p[3], p[0]}));

    // A removed polygon freed, then its old neighbours removed.
    free_polygon(p[1]);
    forget(p[1]);
    ASSERT_EQ(polygon_remove_from_list(&head, p[0]), 0);
    EXPECT_EQ(walk<&polygon::next>(head), (std::vector<polygon *>{p[2], p[4], p[3]}));

    ASSERT_EQ(polygon_list_sort_by_bitmap(&head), 0);
    const std::vector<polygon *> sorted = walk<&polygon::next>(head);
    ASSERT_EQ(sorted.size(), 3u);
    ASSERT_EQ(polygon_remove_from_list(&head, sorted[1]), 0);
    EXPECT_EQ(walk<&polygon::next>(head), (std::vector<polygon *>{sorted[0], sorted[2]}));
    EXPECT_EQ(polygon_list_pop(&head), sorted[0]);
    EXPECT_EQ(polygon_remove_from_list(&head, sorted[0]), -1);
    ASSERT_EQ(polygon_remove_from_list(&head, sorted[2]), 0);
    EXPECT_EQ(head, nullptr);

    // A polygon of another list is not taken out of this one.
    polygon *other = nullptr;
    ASSERT_EQ(polygon_add_to_list(&head, sorted[0]), 0);
    ASSERT_EQ(polygon_add_to_list(&other, sorted[1]), 0);
    EXPECT_EQ(polygon_remove_from_list(&head, sorted[1]), -1);
    EXPECT_EQ(walk<&polygon::next>(other), (std::vector<polygon *>{sorted[1]}));
    EXPECT_EQ(polygon_remove_from_list(&other, sorted[1]), 0);
    EXPECT_EQ(polygon_remove_from_list(&head, sorted[0]), 0);
    polygon_list_places_forget(nullptr);
}

}  // namespace
