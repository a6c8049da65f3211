// Group records: unique names, defaults, copies, look-up, freeing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/bsp/static_object.h"
#include "core/world/world_state.h"
#include "group_fixture.h"
#include "support/report_capture.h"
#include "vornix.h"

namespace {

using GroupRecord = vxtest::group_world;

TEST_F(GroupRecord, NamesAreMadeUniqueWithBlanksAsUnderscores) {
    group *first = make("my door");
    group *second = make("my door");
    group *third = make("MY DOOR");  // the dictionary folds case
    ASSERT_TRUE(first && second && third);
    EXPECT_STREQ(first->name, "my_door");
    EXPECT_STREQ(second->name, "my_door_2");
    EXPECT_STREQ(third->name, "MY_DOOR_3");
    EXPECT_STREQ(second->base_name, "my_door_2");
    EXPECT_EQ(world_lists.groups, third);  // new groups first
    EXPECT_EQ(third->next, second);
}

TEST_F(GroupRecord, FreedNameIsFreeAgain) {
    make("door");
    group *second = make("door");
    ASSERT_EQ(group_delete(&world_lists.groups, second), 0);
    EXPECT_STREQ(make("door")->name, "door_2");
}

TEST_F(GroupRecord, NewGroupHasItsDefaultsAndAHandle) {
    group *g = make("g");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->kind, GROUP_KIND);
    EXPECT_EQ(g->father, nullptr);
    EXPECT_DOUBLE_EQ(g->chase_softness, 0.4);
    EXPECT_DOUBLE_EQ(g->max_speed, 3.4028234663852886e38);
    EXPECT_EQ(g->dynamic, 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(g->accumulated_transform[i], i % 5 == 0 ? 1.0 : 0.0);
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(group_reference_point(g)[axis], 0.0);
    EXPECT_EQ(handle_table::find_as<group>(g->handle, VORNIX_KIND_GROUP), g);
    const vornix_handle id = g->handle;
    ASSERT_EQ(group_delete(&world_lists.groups, g), 0);
    EXPECT_EQ(handle_table::find(id, VORNIX_KIND_GROUP), nullptr);  // freed with its record
}

TEST_F(GroupRecord, OverlongNameIsCutAndCanStillBeNumbered) {
    // Bounded copy: a name longer than the buffer is cut, leaving room for the number suffix.
    const std::string long_name(5000, 'a');
    const std::string cut(GROUP_NAME_MAX_LENGTH, 'a');
    group *first = make(long_name.c_str());
    group *second = make(long_name.c_str());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(std::string(first->name), cut);
    EXPECT_EQ(std::string(second->name), cut + "_2");
}

TEST_F(GroupRecord, BadArgumentsMakeNoGroup) {
    vxtest::report_capture reports;
    EXPECT_EQ(group_create(&world_lists.groups, nullptr), nullptr);
    EXPECT_EQ(group_create(nullptr, "x"), nullptr);
    EXPECT_EQ(world_lists.groups, nullptr);
    EXPECT_NE(reports.text().find("group_create"), std::string::npos);
}

TEST_F(GroupRecord, FindComparesWithoutCase) {
    group *door = make("Door");
    make("window");
    EXPECT_EQ(group_find_using_name(world_lists.groups, "DOOR"), door);
    EXPECT_EQ(group_find_using_name(world_lists.groups, "roof"), nullptr);
    EXPECT_EQ(group_find_using_name(world_lists.groups, nullptr), nullptr);
}

TEST_F(GroupRecord, DuplicateCopiesEverythingWithOwnTextsAndUniqueName) {
    group *father = make("house");
    group *door = make("door", father);
    door->track_name = j_strdup("rails");
    door->chase_type_name = j_strdup("PRECISE");
    door->own_data = 77;
    group_set_disabled(door, 1);
    door->speed[1] = 3.0;
    group_reference_point(door)[1] = -2.5;
    group *copy = group_duplicate(door);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(world_lists.groups, copy);
    EXPECT_STREQ(copy->name, "door_2");
    EXPECT_STREQ(copy->base_name, "door");
    EXPECT_EQ(copy->father, father);
    EXPECT_EQ(copy->own_data, 77);
    EXPECT_EQ(group_disabled(copy), 1);
    EXPECT_EQ(copy->speed[1], 3.0);
    EXPECT_EQ(group_reference_point(copy)[1], -2.5);
    group_reference_point(copy)[1] = 1;
    EXPECT_EQ(group_reference_point(door)[1], -2.5) << "the copy's point is its own";
    EXPECT_STREQ(copy->track_name, "rails");
    EXPECT_NE(copy->track_name, door->track_name);  // its own text: both can be freed
    EXPECT_EQ(copy->object_type, nullptr);
    EXPECT_NE(copy->handle, door->handle);
    EXPECT_EQ(handle_table::find_as<group>(copy->handle, VORNIX_KIND_GROUP), copy);
}

TEST_F(GroupRecord, GroupFromAPlacedModuleTakesItsNameAndLocation) {
    make("door_frame");
    char module_name[] = "door frame";
    static_object placement;
    placement.module_name = module_name;
    placement.matrix[12] = 4;
    placement.matrix[13] = 5;
    placement.matrix[14] = 6;
    group *g = group_create_using_object(&world_lists.groups, &placement);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(world_lists.groups, g);
    EXPECT_STREQ(g->name, "door_frame_2");
    EXPECT_STREQ(g->base_name, "door_frame");
    EXPECT_EQ(group_reference_point(g)[0], 4);
    EXPECT_EQ(group_reference_point(g)[2], 6);
    EXPECT_EQ(g->dynamic, 0);  // a placement of no dynamic object
    EXPECT_DOUBLE_EQ(g->chase_softness, 0.4);
}

TEST_F(GroupRecord, SpeedAndAbsoluteSpeedStayConsistent) {
    group *g = make("car");
    const double speed[3] = {3, 4, 0};
    group_set_speed(g, speed);
    EXPECT_DOUBLE_EQ(g->absolute_speed, 5.0);
    group_set_absolute_speed(g, 10.0);
    EXPECT_DOUBLE_EQ(g->speed[0], 6.0);
    EXPECT_DOUBLE_EQ(g->speed[1], 8.0);
    const double still[3] = {0, 0, 0};
    group_set_speed(g, still);
    group_set_absolute_speed(g, 2.0);  // no direction yet: along x
    EXPECT_DOUBLE_EQ(g->speed[0], 2.0);
    EXPECT_DOUBLE_EQ(g->speed[1], 0.0);
}

// The names of the list as the tree list export gives them, in its order.
std::vector<std::string> listed_names() {
    int bytes = 0;
    const int count = VORNIX_group_get_tree_list(nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, &bytes);
    EXPECT_GE(count, 0);
    const std::size_t n = static_cast<std::size_t>(std::max(count, 0));
    std::vector<vornix_handle> groups(n);
    std::vector<int> fathers(n), starts(n);
    std::vector<unsigned char> disabled(n);
    std::vector<char> text(static_cast<std::size_t>(std::max(bytes, 1)));
    EXPECT_EQ(VORNIX_group_get_tree_list(groups.data(), fathers.data(), starts.data(), disabled.data(), count,
                                         text.data(), bytes, &bytes),
              count);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < n; ++i) names.emplace_back(text.data() + starts[i]);
    return names;
}

// The names of the list read from the records.
std::vector<std::string> record_names() {
    std::vector<std::string> names;
    for (const group *g = world_lists.groups; g; g = g->next) names.emplace_back(g->name);
    return names;
}

// A name is kept inside the record up to a length and on the heap past it; it crosses that limit
// when it is made unique, renamed, copied, and it must stay right through each of these and after
// the group it came from is freed. Every text is given back (the fixture checks the count).
TEST_F(GroupRecord, NamesOfEveryLengthLiveThroughRenamesCopiesAndDeletes) {
    const std::size_t limit = GROUP_SHORT_NAME_SIZE - 1;  // the longest name kept in the record
    const struct {
        std::size_t length;
        char letter;
    } cases[] = {{1, 'a'}, {limit - 2, 'b'}, {limit - 1, 'c'}, {limit, 'd'}, {limit + 1, 'e'}, {200, 'f'}};
    for (const auto &c : cases) {
        const std::string given(c.length, c.letter);
        SCOPED_TRACE("a name of " + std::to_string(c.length) + " bytes");
        const std::string longer = given + std::string(40, 'x'), shorter = std::string(1, c.letter) + "q";

        group *first = make(given.c_str());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->name, given);
        EXPECT_EQ(first->name == first->short_name, c.length <= limit) << "kept in the record exactly when it fits";
        group *second = make(given.c_str());
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->name, given + "_2");
        group *copy = group_duplicate(first);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->name, given + "_3");
        EXPECT_EQ(copy->base_name, given);
        EXPECT_EQ(listed_names(), record_names());

        // Renamed long, then short: each old name leaves the dictionary and is free again.
        ASSERT_EQ(group_set_name(first, longer.c_str()), 0);
        EXPECT_EQ(first->name, longer);
        group *again = make(given.c_str());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->name, given);
        ASSERT_EQ(group_set_name(first, shorter.c_str()), 0);
        EXPECT_EQ(first->name, shorter);
        EXPECT_EQ(first->base_name, shorter);
        group *long_again = make(longer.c_str());
        ASSERT_NE(long_again, nullptr);
        EXPECT_EQ(long_again->name, longer);
        // A rename to the name it has keeps it.
        ASSERT_EQ(group_set_name(first, first->name), 0);
        EXPECT_EQ(first->name, shorter);
        EXPECT_EQ(listed_names(), record_names());

        // The source freed before its copy, and the copy of a long name freed before its source.
        group *long_copy = group_duplicate(long_again);
        ASSERT_NE(long_copy, nullptr);
        EXPECT_EQ(long_copy->name, longer + "_2");
        ASSERT_EQ(group_delete(&world_lists.groups, first), 0);
        ASSERT_EQ(group_delete(&world_lists.groups, long_copy), 0);
        EXPECT_EQ(copy->name, given + "_3");
        EXPECT_EQ(long_again->name, longer);
        EXPECT_EQ(make(shorter.c_str())->name, shorter);
        ASSERT_EQ(group_delete(&world_lists.groups, copy), 0);
        EXPECT_EQ(make(given.c_str())->name, given + "_3");
        EXPECT_EQ(listed_names(), record_names());
    }
}

}  // namespace
