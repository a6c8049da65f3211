// The group membership index against the full walk of the world: after every kind of change that
// moves a polygon into, out of or within the walk, or reshapes the group tree, the index's answer
// for each group must be what a full walk finds, in the same order.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/groups/group_index.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

constexpr group_parts every_parts[] = {group_parts::own, group_parts::all, group_parts::enabled};
const char *const parts_names[] = {"own", "all parts", "enabled parts"};

class GroupIndex : public vxtest::world_test {
protected:
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }

    // A unit square at (x, 0, z) facing up, in group g (0: directly in the world), added to the
    // world through the exports as the editor adds one.
    vornix_handle square(vornix_handle g, double x, double z = 0) {
        const vornix_handle p = VORNIX_polygon_create();
        VORNIX_polygon_add_point(p, std::array<double, 6>{x, 0, z, 0, 0, 100}.data());
        VORNIX_polygon_add_point(p, std::array<double, 6>{x, 1, z, 0, 1, 100}.data());
        VORNIX_polygon_add_point(p, std::array<double, 6>{x + 1, 1, z, 1, 1, 100}.data());
        VORNIX_polygon_add_point(p, std::array<double, 6>{x + 1, 0, z, 1, 0, 100}.data());
        if (g) VORNIX_polygon_set_group(p, g);
        EXPECT_EQ(VORNIX_engine_add_polygon(p), 0);
        return p;
    }
    static polygon **root_list() { return &world_lists.main_module->bsp_root->polygons; }

    static std::vector<polygon *> walked(const group *g, group_parts parts) {
        std::vector<polygon *> out;
        for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p))
            if (group_parts_hold(p, g, parts)) out.push_back(p);
        return out;
    }
    // What the exports walk gives for the group's enabled parts.
    static std::vector<polygon *> exported(vornix_handle g) {
        std::vector<polygon *> out;
        for (vornix_handle p = VORNIX_group_get_first_polygon(g); p; p = VORNIX_group_get_next_polygon(g, p))
            out.push_back(lookup<polygon>(p));
        return out;
    }
    // Asks the index about every live group, so that the change that follows finds it built.
    static void ask_all() {
        for (group *g = world_lists.groups; g; g = g->next)
            for (group_parts parts : every_parts) group_index_polygons(g, parts);
    }
    static void expect_index_matches_walk(const std::string &after) {
        for (group *g = world_lists.groups; g; g = g->next) {
            for (group_parts parts : every_parts) {
                const group_index_list served = group_index_polygons(g, parts);
                ASSERT_TRUE(served) << after;
                EXPECT_EQ(*served, walked(g, parts))
                    << after << ": group " << g->name << " (" << parts_names[static_cast<int>(parts)] << ")";
            }
            EXPECT_EQ(exported(g->handle), walked(g, group_parts::enabled)) << after << ": exports walk of " << g->name;
            EXPECT_EQ(group_count_polygons(g), static_cast<int>(walked(g, group_parts::all).size())) << after;
        }
    }
};

TEST_F(GroupIndex, FollowsEveryChangeOfMembership) {
    const vornix_handle house = VORNIX_group_create("house");
    const vornix_handle room = VORNIX_group_create("room");
    const vornix_handle bed = VORNIX_group_create("bed");
    const vornix_handle yard = VORNIX_group_create("yard");
    VORNIX_group_set_father_group(room, house);
    VORNIX_group_set_father_group(bed, room);
    // Interleaved, so that a group's polygons are spread over the walk.
    std::vector<vornix_handle> p;
    for (int i = 0; i < 12; ++i) {
        const vornix_handle owners[] = {house, room, bed, yard, 0};
        p.push_back(square(owners[i % 5], i));
    }
    struct step {
        const char *name;
        std::function<void()> change;
    };
    const step steps[] = {
        {"a polygon added", [&] { p.push_back(square(bed, 20)); }},
        {"a polygon regrouped", [&] { VORNIX_polygon_set_group(p[3], bed); }},
        {"a polygon deleted", [&] { VORNIX_polygon_delete(p[6]); }},
        {"a father changed", [&] { VORNIX_group_set_father_group(yard, room); }},
        {"a group disabled", [&] { VORNIX_group_disable(room, 1); }},
        {"a group enabled again", [&] { VORNIX_group_disable(room, 0); }},
        {"a tree copied", [&] { VORNIX_group_duplicate_tree(room); }},
        {"a group ungrouped", [&] { VORNIX_group_ungroup(bed); }},
        {"a polygon appended behind the last",
         [&] {
             polygon *tail = *root_list();
             while (tail->next) tail = tail->next;
             polygon *q = lookup<polygon>(VORNIX_polygon_duplicate(p[0]));
             q->group = lookup<group>(yard);
             ASSERT_EQ(polygon_append_to_list(root_list(), &tail, q), 0);
         }},
        {"a polygon inserted behind its bitmap's first",
         [&] {
             for (polygon *q = *root_list(); q; q = q->next) polygon_set_bitmap_name(q, "stone.bmp");
             polygon *q = lookup<polygon>(VORNIX_polygon_duplicate(p[1]));
             q->group = lookup<group>(house);
             ASSERT_EQ(polygon_add_to_list_by_bitmap(root_list(), q), 0);
         }},
        {"polygons cut into triangles", [&] { split_polygons_in_all_modules(3); }},
        {"a flat polygon dropped from the world",
         [&] {
             polygon *q = *root_list();
             while (q->next && q->group == nullptr) q = q->next;
             q->plane[0] = q->plane[1] = q->plane[2] = 0;
             EXPECT_EQ(delete_illegal_polygons_in_all_modules(), 1);
         }},
        {"the list sorted by bitmap",
         [&] {
             int n = 0;
             for (polygon *q = *root_list(); q; q = q->next) polygon_set_bitmap_name(q, ++n % 2 ? "a.bmp" : "b.bmp");
             ASSERT_EQ(polygon_list_sort_by_bitmap(root_list()), 0);
         }},
        {"a world added behind the last polygon",
         [&] {
             // Two triangles of a file of their own: they join the end of the walk in a new group
             // that takes the added groups under it.
             const std::string file = home.file("ramp.raw");
             std::ofstream(file) << "0 0 0 10 0 0 0 10 0\n0 0 5 10 0 5 0 10 5\n";
             const double at[3] = {0, 0, 0};
             ASSERT_NE(VORNIX_engine_add_world(file.c_str(), "", "", at), 0u);
         }},
        {"a group's members deleted", [&] { VORNIX_group_delete_members(house); }},
    };
    expect_index_matches_walk("the start");
    for (const step &s : steps) {
        ask_all();
        s.change();
        expect_index_matches_walk(s.name);
    }
}

TEST_F(GroupIndex, NextPolygonFromAnywhereInTheWalk) {
    const vornix_handle door = VORNIX_group_create("door");
    const vornix_handle a = square(door, 0);
    const vornix_handle outside = square(0, 1);
    const vornix_handle b = square(door, 2);
    // The world list holds the newest first: b, outside, a.
    EXPECT_EQ(VORNIX_group_get_first_polygon(door), b);
    EXPECT_EQ(VORNIX_group_get_next_polygon(door, b), a);
    // From a polygon of the walk outside the group: the group's next one after it.
    EXPECT_EQ(VORNIX_group_get_next_polygon(door, outside), a);
    EXPECT_EQ(VORNIX_group_get_next_polygon(door, a), 0u);
    // A polygon in no list has no next one.
    EXPECT_EQ(VORNIX_group_get_next_polygon(door, VORNIX_polygon_create()), 0u);
}

TEST_F(GroupIndex, AnotherWorldIsIndexedAfresh) {
    const vornix_handle first = VORNIX_group_create("first");
    square(first, 0);
    square(first, 1);
    ask_all();
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    // The new world's groups may take the freed ones' memory; none of the old polygons survive.
    const vornix_handle second = VORNIX_group_create("second");
    const vornix_handle only = square(second, 5);
    ASSERT_EQ(group_count_polygons(lookup<group>(second)), 1);
    EXPECT_EQ(VORNIX_group_get_first_polygon(second), only);
    expect_index_matches_walk("a world loaded over the first");
}

TEST_F(GroupIndex, ServesOnlyTheEditorWalkOfRealGroups) {
    const vornix_handle g = VORNIX_group_create("g");
    square(g, 0);
    EXPECT_FALSE(group_index_polygons(nullptr, group_parts::all));  // the whole world is walked
    world_status.editor_mode = 0;
    EXPECT_FALSE(group_index_polygons(lookup<group>(g), group_parts::all));
    world_status.editor_mode = 1;
    ASSERT_TRUE(group_index_polygons(lookup<group>(g), group_parts::all));
    EXPECT_EQ(group_index_polygons(lookup<group>(g), group_parts::all)->size(), 1u);
}

}  // namespace
