#pragma once
// A new world of three groups for the tests of the group list exports: "house" under the world,
// "room" under it and disabled, and a tower whose 300-byte name is longer than any name buffer of
// the one-group calls, with a flag of 2.
#include <gtest/gtest.h>

#include <string>

#include "support/world_fixture.h"
#include "vornix.h"

namespace vxtest {

class named_groups_test : public world_test {
protected:
    void SetUp() override {
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        house = VORNIX_group_create("house");
        room = VORNIX_group_create("room");
        tower = VORNIX_group_create(std::string(300, 't').c_str());
        VORNIX_group_set_father_group(room, house);
        VORNIX_group_disable(room, 1);
        VORNIX_group_disable(tower, 0x302);  // the low byte, 2, is the flag
    }

    vornix_handle house = 0, room = 0, tower = 0;
};

}  // namespace vxtest
