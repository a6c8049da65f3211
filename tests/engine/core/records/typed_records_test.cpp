// Records known by handle: typed lookup, the checks that give the record, one list for every record
// type, and making records when the id space is used up.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/camera/camera.h"
#include "core/frame/checks.h"
#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "life/engine_life.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/records/intrusive_list.h"
#include "core/records/new_record.h"
#include "core/world/world_state.h"
#include "support/captured_reports.h"
#include "support/world_fixture.h"

namespace {

using Records = vxtest::world_test;

TEST_F(Records, LookupGivesTheRecordOnlyForItsOwnTypeAndOnlyWhileItLives) {
    engine_init_once();
    polygon *poly = init_poly();
    const double values[POINT_COORDS] = {1, 2, 3, 0, 0, 8.5, 0, 0};
    ASSERT_EQ(polygon_add_point(poly, values), 0);
    const vornix_handle poly_id = poly->handle, point_id = poly->points->handle;

    EXPECT_EQ(lookup<polygon>(poly_id), poly);
    EXPECT_EQ(lookup<point>(point_id), poly->points);
    EXPECT_EQ(lookup<point>(poly_id), nullptr);
    EXPECT_EQ(lookup<camera>(poly_id), nullptr);
    EXPECT_EQ(lookup<polygon>(0), nullptr);

    // The check gives the record in the same step, or nothing after its box.
    EXPECT_EQ(checked_record<polygon>(poly_id, "caller_fn"), poly);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(checked_record<point>(poly_id, "caller_fn"), nullptr);
    EXPECT_EQ(boxes.boxes().size(), 1u);

    free_polygon(poly);
    EXPECT_EQ(lookup<polygon>(poly_id), nullptr);
    EXPECT_EQ(lookup<point>(point_id), nullptr);
    EXPECT_EQ(checked_record<polygon>(poly_id, nullptr), nullptr);
}

// A record in two lists at once, each threaded through its own link.
struct item {
    const char *name;
    item *next;
    item *next_other;
};
using items = intrusive_list<item>;
using other_items = intrusive_list<item, &item::next_other>;

std::string names(const item *first, item *item::*link) {
    std::string out;
    for (; first; first = first->*link) out += first->name ? first->name : "-";
    return out;
}

TEST(IntrusiveList, KeepsOrderFindsByNameAndUnlinksOnlyFromItsOwnList) {
    item a{"A", nullptr, nullptr}, b{"b", nullptr, nullptr}, c{nullptr, nullptr, nullptr}, d{"D", nullptr, nullptr};
    item *head = nullptr, *other = nullptr;
    items::push_back(&head, &a);
    items::push_front(&head, &b);
    items::push_back(&head, &c);
    for (item *i : {&a, &b, &c}) other_items::push_front(&other, i);
    EXPECT_EQ(names(head, &item::next), "bA-");
    EXPECT_EQ(names(other, &item::next_other), "-bA");
    EXPECT_EQ(items::count(head), 3);

    EXPECT_EQ(items::find_by_name(head, "B"), &b);  // without case
    EXPECT_EQ(items::find_by_name(head, nullptr), nullptr);
    EXPECT_EQ(items::find_by_name(head, "D"), nullptr);

    EXPECT_FALSE(items::remove(&head, &d));  // not in the list: nothing changes
    EXPECT_EQ(names(head, &item::next), "bA-");
    EXPECT_TRUE(items::remove(&head, &b));
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(names(head, &item::next), "A-");
    EXPECT_EQ(names(other, &item::next_other), "-bA");  // the other list is untouched

    int freed = 0;
    items::free_all(&head, [&freed](item *) { ++freed; });
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(head, nullptr);
}

// Each way of making a record, with what its caller reports when no id is left.
struct maker_case {
    const char *name;
    std::function<bool()> make;  // true when a record was made anyway
    const char *report;
};

TEST_F(Records, WithNoIdLeftNothingIsMadeTheCallerReportsAndNothingLeaks) {
    engine_init_once();
    polygon *host = init_poly();  // for the point case
    const double location[3] = {0, 0, 0}, direction[3] = {-1, 0, 0};
    const double values[POINT_COORDS] = {1, 2, 3, 0, 0, 8.5, 0, 0};
    const std::vector<maker_case> cases = {
        {"bare record", [] { return new_record<camera>() != nullptr; }, nullptr},
        {"polygon", [] { return init_poly() != nullptr; }, "init_poly: failed to alloc mem\n"},
        {"point", [&] { return polygon_add_point(host, values) == 0; },
         "point_create: no handle left for a new point\n"},
        {"camera", [&] { return camera_init("cam", 100, 100, 90.0, 0, 0.0, location, direction, 4.0) != nullptr; },
         "camera_init: cant alloc mem 1\n"},
        {"group", [] { return group_create(&world_lists.groups, "hall") != nullptr; },
         "group_create: cant alloc mem for cell !\n"},
    };
    for (const maker_case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t live = handle_table::live_count();
        const std::size_t bytes = get_total_allocated_bytes();
        vxtest::captured_reports reports;
        handle_table::limit_live_ids_for_tests(live);
        const bool made = c.make();
        handle_table::limit_live_ids_for_tests(0);
        EXPECT_FALSE(made);
        EXPECT_EQ(handle_table::live_count(), live);
        EXPECT_EQ(get_total_allocated_bytes(), bytes);
        if (c.report) { EXPECT_EQ(reports.count(c.report), 1) << reports.text(); }
    }
    EXPECT_EQ(host->num_points, 0);
    free_polygon(host);
    // The refused group gave its name back: the next one gets it as it is, not a numbered form.
    group *hall = group_create(&world_lists.groups, "hall");
    ASSERT_NE(hall, nullptr);
    EXPECT_STREQ(hall->name, "hall");
    group_delete(&world_lists.groups, hall);
}

}  // namespace
