// Group records: unique names, defaults, copies, look-up, freeing.
#include <gtest/gtest.h>

#include <string>

#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/bsp/static_object.h"
#include "core/world/world_state.h"
#include "group_fixture.h"
#include "support/report_capture.h"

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

}  // namespace
