// The group tree: membership in the enabled parts and in all parts, father links.
#include <gtest/gtest.h>

#include <vector>

#include "core/groups/group.h"
#include "core/groups/group_save_index.h"
#include "core/world/world_state.h"
#include "group_fixture.h"

namespace {

using GroupTree = vxtest::group_world;

// The tree of the cases: world > house > room > lamp, world > garden.
struct membership_case {
    const char *name;
    const char *a, *b;        // NULL stands for the world
    const char *disabled;     // the group disabled for this case, or NULL
    // The expected results of the two queries, 1 or 0. A disabled group can only turn the first to
    // 0; the second looks at the father links alone.
    int enabled_parts, all_parts;
};

// The tree is built once and only the disabled flags vary between cases. For the enabled query the
// groups from A up to and including B must all be enabled: lamp in house fails with room disabled,
// as the way up passes through it, while room in room holds with house disabled, as house lies
// above B.
TEST_F(GroupTree, MembershipTable) {
    const membership_case cases[] = {
        {"itself", "room", "room", nullptr, 1, 1},
        {"in its father", "room", "house", nullptr, 1, 1},
        {"in its grandfather", "lamp", "house", nullptr, 1, 1},
        {"in the world", "lamp", nullptr, nullptr, 1, 1},
        {"not in its child", "house", "room", nullptr, 0, 0},
        {"not in a sibling tree", "lamp", "garden", nullptr, 0, 0},
        {"world polygon in world", nullptr, nullptr, nullptr, 1, 1},
        {"world polygon not in a group", nullptr, "house", nullptr, 0, 0},
        {"disabled father: still in itself", "room", "room", "house", 1, 1},
        {"disabled father: not in the world", "room", nullptr, "house", 0, 1},
        {"disabled father: not in the father", "room", "house", "house", 0, 1},
        {"disabled itself: nowhere enabled", "room", "room", "room", 0, 1},
        {"disabled itself: not in the world", "room", nullptr, "room", 0, 1},
        {"disabled below B does not count above", "house", nullptr, "room", 1, 1},
        {"disabled between A and B", "lamp", "house", "room", 0, 1},
        {"disabled elsewhere", "lamp", "house", "garden", 1, 1},
    };
    group *house = make("house");
    group *room = make("room", house);
    group *lamp = make("lamp", room);
    group *garden = make("garden");
    // A null name gives a null group, which the queries take as the world. A misspelt name would
    // also come back null and quietly test the world, so the table must use the names made above.
    auto by_name = [&](const char *name) -> group * {
        return name ? group_find_using_name(world_lists.groups, name) : nullptr;
    };
    (void)lamp;
    (void)garden;
    for (const membership_case &c : cases) {
        // Clears the flag left by the previous case, so that each case has at most one disabled
        // group.
        for (group *g = world_lists.groups; g; g = g->next) group_set_disabled(g, 0);
        if (c.disabled) group_set_disabled(by_name(c.disabled), 1);
        EXPECT_EQ(group_is_groupA_included_in_enabled_parts_of_groupB(by_name(c.a), by_name(c.b)),
                  c.enabled_parts)
            << c.name;
        EXPECT_EQ(group_is_groupA_included_in_groupB(by_name(c.a), by_name(c.b)), c.all_parts)
            << c.name;
    }
}

// The group itself is counted: house, room and lamp make 3. For the world the four groups and the
// world itself make 5.
TEST_F(GroupTree, CountIncludedGroupsCountsTheWorldAsOne) {
    group *house = make("house");
    group *room = make("room", house);
    make("lamp", room);
    make("garden");
    EXPECT_EQ(group_count_included_groups(world_lists.groups, house), 3);
    EXPECT_EQ(group_count_included_groups(world_lists.groups, nullptr), 5);
    // Disabling room takes lamp out as well, though lamp is itself enabled, so only house remains.
    group_set_disabled(room, 1);
    EXPECT_EQ(group_count_included_groups(world_lists.groups, house), 1);
}

TEST_F(GroupTree, CycleOfFathersIsRefused) {
    group *house = make("house");
    group *room = make("room", house);
    group *lamp = make("lamp", room);
    // Tries the group itself, its child and its grandchild, so a check of the direct father alone
    // would not pass.
    for (group *below : {house, room, lamp}) {
        EXPECT_EQ(group_set_father(house, below), -1) << below->name;
        EXPECT_EQ(house->father, nullptr);  // the tree is unchanged
    }
    // Moving a group up to its grandfather makes no cycle and must still work, as must the move to
    // the top with a null father.
    EXPECT_EQ(group_set_father(lamp, house), 0);
    EXPECT_EQ(lamp->father, house);
    EXPECT_EQ(group_set_father(lamp, nullptr), 0);
    EXPECT_EQ(lamp->father, nullptr);
}

// New groups go to the front, so the list is chair, lamp, room, house. Deleting room must redirect
// the father links of both lamp and chair, or they would point to a freed record.
TEST_F(GroupTree, DeletingHandsSubGroupsToTheFather) {
    group *house = make("house");
    group *room = make("room", house);
    group *lamp = make("lamp", room);
    group *chair = make("chair", room);
    // room is not first in the list; then the first group, chair, goes the same way.
    ASSERT_EQ(group_delete(&world_lists.groups, room), 0);
    EXPECT_EQ(lamp->father, house);
    EXPECT_EQ(chair->father, house);
    ASSERT_EQ(world_lists.groups, chair);
    ASSERT_EQ(group_delete(&world_lists.groups, chair), 0);
    // Deleting the first group must move the head of the list on to the next one. Lamp and house
    // remain, and with the world they count as 3.
    EXPECT_EQ(world_lists.groups, lamp);
    EXPECT_EQ(group_count_included_groups(world_lists.groups, nullptr), 3);
}

TEST_F(GroupTree, ExtractingAGroupNotInTheListFails) {
    group *house = make("house");
    group *stray = nullptr;
    group *other_list = nullptr;
    // Made in a list of its own, so the record is valid but cannot be reached from the world's
    // list.
    stray = group_create(&other_list, "stray");
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(group_extract(&world_lists.groups, stray), nullptr);
    EXPECT_EQ(group_delete(&world_lists.groups, stray), -1);
    EXPECT_EQ(world_lists.groups, house);
    // The failed delete must have left the stray group alive and in its own list, which is why it
    // can still be freed here.
    EXPECT_EQ(group_list_free(&other_list), 0);
}

}  // namespace

namespace {

// The index is the group's place, from 1, among the enabled groups of the saved part in list
// order; 0 means no group or one that is not saved. Within house, garden is skipped, so room is 1
// and house 2; in the whole world garden comes first and house is 3.
TEST_F(GroupTree, SaveIndexCountsTheGroupsOfTheSavedPart) {
    group *house = make("house");
    group *room = make("room", house);
    group *garden = make("garden");
    // The world's list holds the newest group first.
    const std::vector<const group *> expected_order = {garden, room, house};
    std::vector<const group *> order;
    for (const group *g = world_lists.groups; g; g = g->next) order.push_back(g);
    // The indices below rest on this order, so a change in it stops the test here.
    ASSERT_EQ(order, expected_order);
    EXPECT_EQ(bf_get_group_index(nullptr, house), 0);
    EXPECT_EQ(bf_get_group_index(garden, house), 0) << "not in the saved part";
    EXPECT_EQ(bf_get_group_index(room, house), 1);
    EXPECT_EQ(bf_get_group_index(house, house), 2);
    EXPECT_EQ(bf_get_group_index(house, nullptr), 3) << "the whole world";
    group_set_disabled(room, 1);
    EXPECT_EQ(bf_get_group_index(room, house), 0) << "a disabled part is not saved";
    // With room skipped, house moves up from 2 to 1.
    EXPECT_EQ(bf_get_group_index(house, house), 1);
}

}  // namespace
