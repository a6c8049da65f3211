// The group exports that take or give whole lists: each gives what one call per group gives, a bad
// list is refused whole with its first bad entry reported, and an empty list does nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "support/captured_reports.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

// Each test starts from a freshly loaded world with five enabled groups and no polygons added.
// Text reports are caught by a captured_reports object in the test, while message boxes collect in
// the fixture's boxes, which the tests clear themselves between cases.
class GroupListExports : public vxtest::world_test {
protected:
    void SetUp() override {
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        // house > (room > lamp, hall), garden; made out of order so the list is not the tree's.
        lamp = VORNIX_group_create("lamp");
        house = VORNIX_group_create("house");
        garden = VORNIX_group_create("garden");
        room = VORNIX_group_create("room");
        hall = VORNIX_group_create("hall");
        VORNIX_group_set_father_group(room, house);
        VORNIX_group_set_father_group(hall, house);
        VORNIX_group_set_father_group(lamp, room);
        // Each group gets a point of its own, so an answer taken from the wrong group shows. The
        // pairing follows all(): lamp gets the first point and hall the last, 10, 11, 12.
        const double at[][3] = {{1, 2, 3}, {-4, 0.5, 6}, {7, 8, -9}, {0.1, 0.2, 0.3}, {10, 11, 12}};
        int i = 0;
        for (vornix_handle g : all()) VORNIX_group_set_rotate_reference_point(g, at[i++]);
    }
    // This is the order in which SetUp makes the groups, and flags() answers in it too: position 0
    // is lamp, 1 house, 2 garden, 3 room and 4 hall. The expected flag vectors below rest on it.
    std::vector<vornix_handle> all() const { return {lamp, house, garden, room, hall}; }

    // A polygon of the world in group g.
    vornix_handle add_square(vornix_handle g, double x) {
        polygon *p = init_poly();
        const double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const auto &c : corners) {
            const double values[8] = {x + c[0], c[1], 0, 0, 0, 8.5, 0, 0};
            polygon_add_point(p, values);
        }
        polygon_calculate_values(p);
        // The owner is written straight into the record, without VORNIX_polygon_set_group, so it
        // is set before the polygon joins the world's list.
        p->group = lookup<group>(g);
        polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, p);
        return p->handle;
    }
    // A handle that named a group once: the group was taken out of the tree and freed.
    vornix_handle freed_group() {
        // The handle is kept after the ungroup on purpose. A group made later may take the same
        // slot, so a test that needs a dead handle should not count on the slot staying empty.
        const vornix_handle g = VORNIX_group_create("gone");
        EXPECT_EQ(VORNIX_group_ungroup(g), 0);
        return g;
    }
    std::vector<int> flags() const {
        std::vector<int> out;
        for (vornix_handle g : all()) out.push_back(VORNIX_group_is_disable(g));
        return out;
    }
    std::vector<std::string> box_texts() const {
        std::vector<std::string> out;
        for (const auto &b : boxes.boxes()) out.push_back(b.text);
        return out;
    }

    vornix_handle lamp = 0, house = 0, garden = 0, room = 0, hall = 0;
};

// The walk by single calls is the reference. The return value is the number of groups in the
// world, whatever the capacity, so a caller can tell that its arrays were too short: capacity 2
// writes two entries and still returns 5.
TEST_F(GroupListExports, TheListWithFathersIsTheWalkOfNextAndFather) {
    std::vector<vornix_handle> walked, walked_fathers;
    for (vornix_handle g = VORNIX_group_get_first_group(); g; g = VORNIX_group_get_next(g)) {
        walked.push_back(g);
        walked_fathers.push_back(VORNIX_group_get_father_group(g));
    }
    ASSERT_EQ(walked.size(), 5u);
    const int n = static_cast<int>(walked.size());

    struct Case {
        int capacity;
        int written;
    };
    for (const Case &c : {Case{n, n}, Case{n + 3, n}, Case{2, 2}, Case{0, 0}}) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity));
        // One slot past the capacity shows that nothing is written beyond it.
        std::vector<vornix_handle> groups(c.capacity + 1, 777), fathers(c.capacity + 1, 777);
        vxtest::captured_reports reports;
        EXPECT_EQ(VORNIX_group_get_list_with_fathers(groups.data(), fathers.data(), c.capacity), n);
        EXPECT_EQ(reports.text(), "");
        for (int i = 0; i < c.written; ++i) {
            EXPECT_EQ(groups[i], walked[i]) << i;
            EXPECT_EQ(fathers[i], walked_fathers[i]) << i;
        }
        // The loop runs up to and including the capacity, which reaches the extra slot. For
        // capacity 8 it covers entries 5 to 8: the unused room in the arrays is left alone too.
        for (int i = c.written; i <= c.capacity; ++i) EXPECT_EQ(groups[i] + fathers[i], 2u * 777) << i;
    }
    // With capacity 0 both arrays may be NULL, which lets a caller ask for the size first and
    // allocate afterwards.
    EXPECT_EQ(VORNIX_group_get_list_with_fathers(nullptr, nullptr, 0), n) << "the number alone";

    // After a relink, a group freed and one made, the list follows.
    VORNIX_group_set_father_group(room, garden);
    // The room was moved to the garden first, so freeing the house leaves only the hall without a
    // father. The list runs from the newest group to the oldest: shed, hall, room, garden, lamp,
    // with the house gone from between garden and lamp.
    VORNIX_group_ungroup(house);
    const vornix_handle shed = VORNIX_group_create("shed");
    VORNIX_group_set_father_group(shed, garden);
    std::vector<vornix_handle> groups(8), fathers(8);
    ASSERT_EQ(VORNIX_group_get_list_with_fathers(groups.data(), fathers.data(), 8), 5);
    groups.resize(5);
    fathers.resize(5);
    EXPECT_EQ(groups, (std::vector<vornix_handle>{shed, hall, room, garden, lamp}));
    EXPECT_EQ(fathers, (std::vector<vornix_handle>{garden, 0, garden, 0, room}));
}

// These refusals are about the call itself, before any entry counts: the result is -1, the report
// is a single line, and neither outputs nor flags change. Unlike a bad handle in a list, they
// raise no message box.
TEST_F(GroupListExports, ANegativeCountOrANullArrayIsRefused) {
    const vornix_handle list[2] = {house, room};
    vornix_handle out[2] = {9, 9};
    int alive[2] = {9, 9};
    double xyz[6] = {9, 9, 9, 9, 9, 9};
    struct Case {
        std::string report;
        // The call is stored and not made here, so that it runs after the loop has set up
        // captured_reports and its text lands there.
        std::function<int()> call;
    };
    const Case cases[] = {
        {"VORNIX_group_get_list_with_fathers: the capacity must not be negative (got -1)\n",
         [&] { return VORNIX_group_get_list_with_fathers(out, out, -1); }},
        {"VORNIX_group_get_list_with_fathers: NULL argument\n",
         [&] { return VORNIX_group_get_list_with_fathers(out, nullptr, 2); }},
        {"VORNIX_group_disable_list: the count must not be negative (got -3)\n",
         [&] { return VORNIX_group_disable_list(list, -3, 1); }},
        {"VORNIX_group_disable_list: NULL argument\n", [&] { return VORNIX_group_disable_list(nullptr, 2, 1); }},
        {"VORNIX_group_is_group_list: the count must not be negative (got -1)\n",
         [&] { return VORNIX_group_is_group_list(list, -1, alive); }},
        {"VORNIX_group_is_group_list: NULL argument\n", [&] { return VORNIX_group_is_group_list(list, 2, nullptr); }},
        {"VORNIX_group_get_rotate_reference_point_list: the count must not be negative (got -2)\n",
         [&] { return VORNIX_group_get_rotate_reference_point_list(list, -2, xyz); }},
        {"VORNIX_group_get_rotate_reference_point_list: NULL argument\n",
         [&] { return VORNIX_group_get_rotate_reference_point_list(nullptr, 2, xyz); }},
        {"VORNIX_group_get_rotate_reference_point_sum: the count must not be negative (got -1)\n",
         [&] { return VORNIX_group_get_rotate_reference_point_sum(list, -1, xyz); }},
        {"VORNIX_group_get_rotate_reference_point_sum: NULL argument\n",
         [&] { return VORNIX_group_get_rotate_reference_point_sum(nullptr, 2, xyz); }},
        {"VORNIX_group_get_rotate_reference_point_sum: NULL argument\n",
         [&] { return VORNIX_group_get_rotate_reference_point_sum(list, 2, nullptr); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        vxtest::captured_reports reports;
        EXPECT_EQ(c.call(), -1);
        EXPECT_EQ(reports.text(), c.report);
    }
    // Both entries still hold the 9 they started with. The same check follows for the alive flags
    // and the coordinates.
    EXPECT_EQ(out[0] + out[1], 18u);
    EXPECT_EQ(alive[0] + alive[1], 18);
    for (double v : xyz) EXPECT_EQ(v, 9);
    EXPECT_EQ(flags(), std::vector<int>(5, 0));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(GroupListExports, AnEmptyListDoesNothingAndReadsNoArray) {
    vxtest::captured_reports reports;
    // A count of 0 returns before the NULL check, so the same NULL arrays that are refused with a
    // count of 2 are accepted here. The sum export also writes no zero sum, as it has no place to
    // put one.
    EXPECT_EQ(VORNIX_group_disable_list(nullptr, 0, 1), 0);
    EXPECT_EQ(VORNIX_group_is_group_list(nullptr, 0, nullptr), 0);
    EXPECT_EQ(VORNIX_group_get_rotate_reference_point_list(nullptr, 0, nullptr), 0);
    EXPECT_EQ(VORNIX_group_get_rotate_reference_point_sum(nullptr, 0, nullptr), 0);
    EXPECT_EQ(flags(), std::vector<int>(5, 0));
    EXPECT_EQ(reports.text(), "");
    EXPECT_TRUE(boxes.boxes().empty());
    // A world without groups gives an empty list.
    for (vornix_handle g : {lamp, hall, room, house, garden}) ASSERT_EQ(VORNIX_group_ungroup(g), 0);
    // There is room for one entry, but no group to fill it: the 5 must survive in the variable
    // that serves as both arrays.
    vornix_handle none = 5;
    EXPECT_EQ(VORNIX_group_get_list_with_fathers(&none, &none, 1), 0);
    EXPECT_EQ(none, 5u);
}

TEST_F(GroupListExports, DisablingAListIsDisablingEachGroup) {
    // Two lists over the same groups, one of them listed twice: the last flag of each stays.
    const vornix_handle first[] = {room, garden, lamp};
    // The result counts the entries of the list. In the order of flags() the ones stand for lamp,
    // garden and room.
    EXPECT_EQ(VORNIX_group_disable_list(first, 3, 1), 3);
    EXPECT_EQ(flags(), (std::vector<int>{1, 0, 1, 1, 0}));
    const vornix_handle second[] = {lamp, hall, lamp};
    // The low byte of 0x201 is 1, so the flag reads back as 1 and not as 513. The lamp stands
    // twice in the list and counts twice in the result of 3; being disabled already, it just stays
    // so.
    EXPECT_EQ(VORNIX_group_disable_list(second, 3, 0x201), 3) << "the low byte of the flag, as one call keeps it";
    EXPECT_EQ(flags(), (std::vector<int>{1, 0, 1, 1, 1}));
    const vornix_handle all_five[] = {lamp, house, garden, room, hall};
    EXPECT_EQ(VORNIX_group_disable_list(all_five, 5, 0), 5);
    EXPECT_EQ(flags(), std::vector<int>(5, 0));
}

TEST_F(GroupListExports, ADisabledListLeavesTheEnabledPartsAtOnce) {
    // The walk of a group's enabled parts is kept between calls: a list must tell it to forget.
    const vornix_handle in_lamp = add_square(lamp, 0);
    const vornix_handle in_hall = add_square(hall, 2);
    // The house owns no polygon itself: one comes from the lamp, two levels down, and one from the
    // hall.
    ASSERT_EQ(VORNIX_group_get_number_of_polygons(house), 2);
    auto enabled_walk = [&] {
        std::vector<vornix_handle> out;
        for (vornix_handle p = VORNIX_group_get_first_polygon(house); p; p = VORNIX_group_get_next_polygon(house, p))
            out.push_back(p);
        return out;
    };
    // This walk comes before the list is disabled so that the kept answer exists by then. Without
    // it, a list call that forgot to drop the old answer would go unnoticed.
    ASSERT_EQ(enabled_walk().size(), 2u);
    const vornix_handle list[] = {room};
    ASSERT_EQ(VORNIX_group_disable_list(list, 1, 1), 1);
    // Disabling the room hides the lamp's polygon although the lamp's own flag stays 0, because a
    // disabled group takes everything below it out of the enabled parts. The hall hangs directly
    // under the house and keeps its polygon.
    EXPECT_EQ(enabled_walk(), std::vector<vornix_handle>{in_hall});
    ASSERT_EQ(VORNIX_group_disable_list(list, 1, 0), 1);
    EXPECT_EQ(enabled_walk().size(), 2u);
    EXPECT_NE(in_lamp, 0u);
}

TEST_F(GroupListExports, ReferencePointsOfAListAreEachGroupsToTheBit) {
    // The list holds 0, which stands for the world, and the hall twice, so neither may upset the
    // position of the entries behind it.
    const vornix_handle list[] = {hall, 0, lamp, hall, garden};
    double xyz[15];
    ASSERT_EQ(VORNIX_group_get_rotate_reference_point_list(list, 5, xyz), 5);
    for (int i = 0; i < 5; ++i) {
        double one[3];
        ASSERT_EQ(VORNIX_group_get_rotate_reference_point(list[i], one), 0);
        // Entry i starts at 3 * i in the flat array. Comparing bytes and not values also tells -0
        // from +0, which == takes as equal.
        EXPECT_EQ(std::memcmp(one, xyz + 3 * i, sizeof one), 0) << "entry " << i;
    }
    EXPECT_EQ(xyz[9], 10) << "a listed group's own point, not the world's";
}

// The sum is what adding the one-group calls' points in the list's order from +0 gives, to the
// bit: the points are chosen so that another order, or a start at -0, gives other bits.
TEST_F(GroupListExports, TheSumOfAListsReferencePointsIsTheOneGroupCallsAddedInOrder) {
    // These points replace the ones from SetUp. At 1e16 neighbouring doubles are 2 apart, so
    // adding 1 there is lost, which makes the x sum depend on the order. The y values are all -0
    // to show the sign of the starting value.
    const double points[][3] = {{1e16, -0.0, 0.1}, {1, -0.0, 0.2}, {-1e16, -0.0, 0.3}, {3.5, -0.0, -1e-300}, {1, -0.0, 7}};
    int i = 0;
    for (vornix_handle g : {lamp, house, garden, room, hall}) VORNIX_group_set_rotate_reference_point(g, points[i++]);
    const std::vector<std::vector<vornix_handle>> lists = {
        {lamp, house, garden, room},
        {garden, room, house, lamp},  // the same groups in another order: another sum
        {house, 0, lamp, house, garden, hall},
        {0, 0, 0, room},
        {hall, house, lamp, garden, room, hall, house, lamp},
    };
    std::vector<std::vector<double>> sums;
    for (const auto &list : lists) {
        SCOPED_TRACE(::testing::PrintToString(list));
        double by_one[3] = {0, 0, 0};
        for (vornix_handle g : list) {
            double p[3];
            ASSERT_EQ(VORNIX_group_get_rotate_reference_point(g, p), 0);
            for (int k = 0; k < 3; ++k) by_one[k] += p[k];
        }
        // The 9s show that the export overwrites the output and does not add to what the caller
        // left in it.
        double sum[3] = {9, 9, 9};
        vxtest::captured_reports reports;
        ASSERT_EQ(VORNIX_group_get_rotate_reference_point_sum(list.data(), static_cast<int>(list.size()), sum),
                  static_cast<int>(list.size()));
        EXPECT_EQ(std::memcmp(sum, by_one, sizeof sum), 0)
            << sum[0] << " " << sum[1] << " " << sum[2] << " against " << by_one[0] << " " << by_one[1] << " " << by_one[2];
        EXPECT_EQ(reports.text(), "");
        sums.emplace_back(sum, sum + 3);
    }
    // In the first order 1e16 + 1 rounds back to 1e16, -1e16 brings it to 0 and the room leaves
    // 3.5. In the second, -1e16 + 3.5 rounds to -1e16 + 4, the 1 is lost again, and adding 1e16
    // leaves 4.
    EXPECT_NE(sums[0][0], sums[1][0]) << "the order of the list counts";
    // Adding -0 to +0 gives +0, while a sum begun at -0, or with the first point itself, would
    // stay -0 throughout.
    EXPECT_FALSE(std::signbit(sums[0][1])) << "the sum of -0s starts from +0";
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(GroupListExports, AListWithABadEntryIsRefusedWholeAndTheEntryNamed) {
    const vornix_handle polygon = add_square(house, 0);
    const vornix_handle freed = freed_group();
    // The expected reports are compared letter for letter, so these texts must match the engine's
    // messages exactly, spelling included.
    const std::string wrong_kind =
        ": Fatal, got a different kind of handle\nCheck if you accidantlly gave the wrong handle !\n";
    const std::string garbage =
        ": Illegal group handle\nIllegal memory address !!!\nThis is garbage memory instead of a handle\n";
    struct Case {
        const char *what;
        vornix_handle bad;
        std::string check;  // the group check's report; empty when it passes the entry (0)
        bool reference_points_take_it;
    };
    // The exports differ on 0. Disabling refuses it, with the list's own line and no report from
    // the group check; the reference point exports take it as the world; the list check answers
    // that it is not a group.
    const Case cases[] = {
        {"a freed group", freed, garbage, false},
        {"a polygon", polygon, wrong_kind, false},
        {"0, the world", 0, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The bad entry third, after a group listed twice, and a second bad one after it.
        const vornix_handle list[] = {room, lamp, c.bad, room, freed, garden};
        {
            vxtest::captured_reports reports;
            boxes.clear();
            EXPECT_EQ(VORNIX_group_disable_list(list, 6, 1), -1);
            // The room and the lamp stand before the bad entry and are valid, yet stay enabled:
            // the whole list has to be checked before the first flag is written.
            EXPECT_EQ(flags(), std::vector<int>(5, 0)) << "no flag changed";
            const std::string name = "VORNIX_group_disable_list";
            // A bad handle gives two reports in a row, both under the export's name: first the
            // group check's, then the line with the entry's position counted from 0.
            EXPECT_EQ(reports.text(), (c.check.empty() ? "" : name + c.check) + name +
                                          ": entry 2 of the list is not a group; nothing was done\n");
            EXPECT_EQ(boxes.boxes().size(), c.check.empty() ? 0u : 1u);
            if (!c.check.empty()) { EXPECT_EQ(boxes.boxes()[0].caption, name); }
        }
        {
            vxtest::captured_reports reports;
            boxes.clear();
            double xyz[18];
            std::fill(std::begin(xyz), std::end(xyz), 9.0);
            const std::string name = "VORNIX_group_get_rotate_reference_point_list";
            const int result = VORNIX_group_get_rotate_reference_point_list(list, 6, xyz);
            EXPECT_EQ(result, -1);
            for (double v : xyz) EXPECT_EQ(v, 9.0) << "nothing written";
            // 0 is the world and passes; the freed group after it is then the first bad entry.
            const int entry = c.reference_points_take_it ? 4 : 2;
            const std::string check = c.reference_points_take_it ? garbage : c.check;
            EXPECT_EQ(reports.text(), name + check + name + ": entry " + std::to_string(entry) +
                                          " of the list is not a group; nothing was done\n");
            // The list holds two bad entries in the first two cases, but one box appears: checking
            // stops at the first bad entry.
            EXPECT_EQ(boxes.boxes().size(), 1u);
        }
        {
            vxtest::captured_reports reports;
            boxes.clear();
            double sum[3] = {9, 9, 9};
            const std::string name = "VORNIX_group_get_rotate_reference_point_sum";
            EXPECT_EQ(VORNIX_group_get_rotate_reference_point_sum(list, 6, sum), -1);
            for (double v : sum) EXPECT_EQ(v, 9.0) << "nothing written";
            const int entry = c.reference_points_take_it ? 4 : 2;
            const std::string check = c.reference_points_take_it ? garbage : c.check;
            EXPECT_EQ(reports.text(), name + check + name + ": entry " + std::to_string(entry) +
                                          " of the list is not a group; nothing was done\n");
            EXPECT_EQ(boxes.boxes().size(), 1u);
        }
        {
            vxtest::captured_reports reports;
            boxes.clear();
            int alive[6] = {9, 9, 9, 9, 9, 9};
            // The result is the number of live groups, here room twice, lamp and garden. Bad
            // entries get a 0 in their place and do not stop the check, so the entries behind them
            // are still answered.
            EXPECT_EQ(VORNIX_group_is_group_list(list, 6, alive), 4);
            EXPECT_EQ(std::vector<int>(alive, alive + 6), (std::vector<int>{1, 1, 0, 1, 0, 1}));
            EXPECT_EQ(reports.text(), "") << "the check of a list is silent";
            EXPECT_TRUE(boxes.boxes().empty());
        }
    }
}

// A list found whole once is taken again without a second look only while none of its groups was
// freed: each export, called after a group of the list was freed, refuses the list and names it.
TEST_F(GroupListExports, AListFoundWholeIsCheckedAgainOnceOneOfItsGroupsIsFreed) {
    const std::string garbage =
        ": Illegal group handle\nIllegal memory address !!!\nThis is garbage memory instead of a handle\n";
    // The list is not const because each round puts a new group in entry 1. The calls capture it
    // by reference and so see the group of their own round.
    vornix_handle list[] = {room, 0, lamp, hall};
    double xyz[12];
    int alive[4];
    struct Case {
        std::string name;
        std::function<int()> call;
        bool silent;  // the check of a list answers entry by entry, without a word
    };
    const Case cases[] = {
        {"VORNIX_group_is_group_list", [&] { return VORNIX_group_is_group_list(list, 4, alive); }, true},
        {"VORNIX_group_disable_list", [&] { return VORNIX_group_disable_list(list, 4, 0); }, false},
        {"VORNIX_group_get_rotate_reference_point_list",
         [&] { return VORNIX_group_get_rotate_reference_point_list(list, 4, xyz); }, false},
        {"VORNIX_group_get_rotate_reference_point_sum",
         [&] { return VORNIX_group_get_rotate_reference_point_sum(list, 4, xyz); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list[1] = VORNIX_group_create("doomed");
        // As the hiding commands call them: the list checked, then passed on.
        ASSERT_EQ(VORNIX_group_is_group_list(list, 4, alive), 4);
        // This successful call comes before the group is freed, so the export under test has
        // itself accepted this very list once. The call after the freeing has to notice the
        // difference although the array's contents are the same.
        ASSERT_EQ(c.call(), 4);
        ASSERT_EQ(VORNIX_group_ungroup(list[1]), 0);
        vxtest::captured_reports reports;
        boxes.clear();
        if (c.silent) {
            // Three of the four entries are still live; only the freed one turns to 0.
            EXPECT_EQ(c.call(), 3);
            EXPECT_EQ(std::vector<int>(alive, alive + 4), (std::vector<int>{1, 0, 1, 1}));
            EXPECT_EQ(reports.text(), "");
        } else {
            EXPECT_EQ(c.call(), -1);
            EXPECT_EQ(reports.text(), c.name + garbage + c.name + ": entry 1 of the list is not a group; nothing was done\n");
        }
    }
    // The disable call passes flag 0, so no flag was ever raised here, by the accepted calls or
    // the refused ones.
    EXPECT_EQ(flags(), std::vector<int>(5, 0));
}

}  // namespace

namespace {

// Entry i of fathers belongs to entry i of groups. The defaulted comparison looks at both vectors,
// so a changed father counts as a change even when the groups and their order stay the same.
struct ListWithFathers {
    std::vector<vornix_handle> groups, fathers;
    bool operator==(const ListWithFathers &) const = default;
};

ListWithFathers list_with_fathers() {
    ListWithFathers out;
    // The first call asks for the number alone, the second fills arrays of just that size. Both
    // must give the same number, so no group may be made or freed in between.
    const int n = VORNIX_group_get_list_with_fathers(nullptr, nullptr, 0);
    out.groups.resize(static_cast<std::size_t>(n));
    out.fathers.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(VORNIX_group_get_list_with_fathers(out.groups.data(), out.fathers.data(), n), n);
    return out;
}

}  // namespace

// A caller keeps the list it read while the count stays: every change of the list or of a father
// moves the count, and the flags and the other values of a group leave it.
TEST_F(GroupListExports, TheChangeCountMovesWithTheListAndItsFathersOnly) {
    const double offset[3] = {1, 2, 3};
    const struct {
        const char *what;
        std::function<void()> change;
        bool list_changes;
    } cases[] = {
        {"a group made", [&] { VORNIX_group_create("shed"); }, true},
        {"a tree copied", [&] { VORNIX_group_duplicate_tree(room); }, true},
        {"a group ungrouped", [&] { VORNIX_group_ungroup(hall); }, true},
        {"a father set", [&] { VORNIX_group_set_father_group(garden, house); }, true},
        {"a father taken away", [&] { VORNIX_group_set_father_group(lamp, 0); }, true},
        {"a group disabled", [&] { VORNIX_group_disable(room, 1); }, false},
        {"a list disabled and enabled", [&] {
             const std::vector<vornix_handle> list = all();
             VORNIX_group_disable_list(list.data(), 5, 1);
             VORNIX_group_disable_list(list.data(), 5, 0);
         }, false},
        {"a group renamed", [&] { VORNIX_group_set_name(room, "parlour"); }, false},
        {"a group moved", [&] { VORNIX_group_move(house, offset, 0); }, false},
    };
    for (const auto &c : cases) {  // one after the other in the same world
        const std::uint64_t before = VORNIX_group_get_list_change_count();
        const ListWithFathers listed = list_with_fathers();
        EXPECT_NE(before, 0u) << c.what;
        c.change();
        const std::uint64_t after = VORNIX_group_get_list_change_count();
        // The list itself is compared as well as the count. This shows that each change marked
        // true really alters the list, and that one marked false leaves it as it was.
        EXPECT_EQ(list_with_fathers() != listed, c.list_changes) << c.what;
        // The count has to grow, not merely differ: a count that could return to an earlier value
        // would let a caller take an outdated list for a current one.
        if (c.list_changes) EXPECT_GT(after, before) << c.what;
        else EXPECT_EQ(after, before) << c.what;
    }
    // Closing and loading a world replace the list.
    const std::uint64_t before = VORNIX_group_get_list_change_count();
    // The count is asked while no world is loaded and must still be above the old value, so it
    // cannot start again from the beginning with each world.
    VORNIX_engine_close();
    EXPECT_GT(VORNIX_group_get_list_change_count(), before);
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    EXPECT_GT(VORNIX_group_get_list_change_count(), before);
}

// The disabled flags and the reference points are kept by id slot: a group made in the slot of a
// freed disabled group starts enabled with its point at the origin, and its flag is its own.
TEST_F(GroupListExports, AGroupInTheSlotOfAFreedDisabledGroupStartsEnabledAtTheOrigin) {
    const vornix_handle gone = VORNIX_group_create("gone");
    ASSERT_EQ(VORNIX_group_disable(gone, 1), 1);
    const double far[3] = {5, -6, 7};
    ASSERT_EQ(VORNIX_group_set_rotate_reference_point(gone, far), 0);
    ASSERT_EQ(VORNIX_group_ungroup(gone), 0);
    const vornix_handle made = VORNIX_group_create("made");
    // The rest of the test means something only if the new group really took the freed slot, so it
    // stops here otherwise. The old handle is used just for its slot number.
    ASSERT_EQ(handle_table::slot_of(made), handle_table::slot_of(gone)) << "the freed slot is taken again";
    EXPECT_EQ(VORNIX_group_is_disable(made), 0);
    double at[3] = {9, 9, 9};
    ASSERT_EQ(VORNIX_group_get_rotate_reference_point(made, at), 0);
    // Neither the freed group's 5, -6, 7 nor the 9s put in beforehand may remain: the origin has
    // to be written for the new group.
    EXPECT_EQ(std::vector<double>(at, at + 3), std::vector<double>(3, 0.0));
    const vornix_handle list[] = {made, house};
    ASSERT_EQ(VORNIX_group_disable_list(list, 2, 1), 2);
    EXPECT_EQ(VORNIX_group_is_disable(made), 1);
    EXPECT_EQ(VORNIX_group_is_disable(room), 0) << "house is disabled, room below it is not";
    // The lamp's own flag is 0, but the house two levels above is disabled, and that is enough to
    // take the lamp out of the world's enabled parts. NULL stands for the world here.
    EXPECT_EQ(group_is_groupA_included_in_enabled_parts_of_groupB(lookup<group>(lamp), nullptr), 0);
}
