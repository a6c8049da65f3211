// A large world of grouped polygons is replaced and closed without leaving memory behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/groups/group.h"
#include "core/bsp/bsp_node.h"
#include "core/polygons/polygon.h"
#include "life/world_load.h"
#include "core/bsp/world_module.h"
#include "core/world/world_state.h"
#include "support/report_capture.h"
#include "support/scratch_dir.h"
#include "vornix.h"
#include "vxplatform/clock.h"
#include "vxplatform/messages.h"

namespace {

// 10 top groups with 9 sub-groups each, 1000 triangles in every one of the 100 groups.
void fill_world_with_grouped_polygons() {
    // Keeps all the groups in one row, so the polygons can be dealt out to them by index.
    std::vector<group *> groups;
    for (int top = 0; top < 10; ++top) {
        group *father = group_create(&world_lists.groups, "wing");
        ASSERT_NE(father, nullptr);
        groups.push_back(father);
        for (int sub = 0; sub < 9; ++sub) {
            group *room = group_create(&world_lists.groups, "room");
            ASSERT_NE(room, nullptr);
            // Each room goes under the one before it, so a wing holds a chain nine rooms deep
            // rather than nine rooms side by side.
            ASSERT_EQ(group_set_father(room, sub == 0 ? father : groups.back()), 0);
            groups.push_back(room);
        }
    }
    // The address of the list head, as adding a polygon may change the head. The world must be
    // loaded first, or there is no root to hang the list on.
    polygon **list = &world_lists.main_module->bsp_root->polygons;
    for (int i = 0; i < 100000; ++i) {
        polygon *p = init_poly();
        ASSERT_NE(p, nullptr);
        // Integer division gives the row: i = 2345 lies at x = 345, y = 2. The triangles fill 1000
        // columns and 100 rows without overlapping.
        const double x = i % 1000, y = i / 1000;
        const double corners[3][8] = {{x, y, 0, 0, 0, 8.5, 0, 0},
                                      {x + 1, y, 0, 1, 0, 8.5, 0, 0},
                                      {x, y + 1, 0, 0, 1, 8.5, 0, 0}};
        for (const double *c : corners) ASSERT_EQ(polygon_add_point(p, c), 0);
        // Deals the polygons out in turn: 100000 over 100 groups gives 1000 each.
        p->group = groups[i % groups.size()];
        polygon_add_to_list(list, p);
    }
}

// The helpers are set up before the first load, so that they cover the whole life of both worlds.
TEST(GroupWorldMemory, LargeGroupedWorldIsReplacedAndClosedWithoutLeak) {
    vxtest::scratch_home home;
    vxp::box_recorder boxes;
    vxp::fake_clock clock;  // the close's one-second progress runs at once
    vxtest::report_capture reports;
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", LOAD_EDITOR_MODE), 0);
    ASSERT_NE(world_lists.main_module, nullptr);
    fill_world_with_grouped_polygons();
    calculate_groups_and_world_bounding_boxes();
    // Also shows that the fill ran to its end, since an ASSERT in it leaves only that function.
    EXPECT_EQ(group_count_polygons(nullptr), 100000);
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", LOAD_EDITOR_MODE), 0);  // replaced
    EXPECT_EQ(world_lists.groups, nullptr);
    EXPECT_EQ(group_count_polygons(nullptr), 0);
    VORNIX_engine_close();
    // Looked for after the close, as the report on memory still held can come only once everything
    // should be freed.
    EXPECT_EQ(reports.text().find("Didnt free all mem"), std::string::npos) << reports.text();
}

}  // namespace
