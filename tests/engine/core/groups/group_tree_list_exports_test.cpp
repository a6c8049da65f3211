// The whole group list with fathers, names and flags in one call: what the walk and the one-group
// calls give, entry for entry; nothing but the names' size written unless everything fits; bad
// arguments refused with nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/captured_reports.h"
#include "named_groups_fixture.h"
#include "vornix.h"

namespace {

// Checks the bulk export of the group list against a slower path that visits the groups one at a
// time. One helper asks for the sizes first, allocates exactly that much and calls again; the
// other builds the same structure from the walk and the one-group getters, and a comparison goes
// over both field by field. The tests run this pair after a rename and after batches of changes,
// then call the export directly with exact, roomy and too small buffers and with bad arguments.
// Buffers are filled with marker values beforehand, so that a stray write shows.
class GroupTreeListExports : public vxtest::named_groups_test {
protected:
    struct Listed {
        // The -7 is a marker no size can equal, so a call that leaves the size unwritten is
        // noticed.
        int result = 0, name_bytes = -7;
        // Each father as a handle (0: the world), read from the list through its entry.
        std::vector<vornix_handle> groups, fathers;
        std::vector<std::string> names;
        std::vector<int> disabled;
    };
    // The list as the call gives it, with the room a size query asks for.
    static Listed list() {
        // Two calls are needed: the first, with null arrays and zero capacities, returns the
        // number of groups and writes the bytes their names take; the second fills arrays of just
        // that size. The list must not change in between, or the second count would differ.
        Listed out;
        const int count = VORNIX_group_get_tree_list(nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, &out.name_bytes);
        const std::size_t n = static_cast<std::size_t>(std::max(count, 0));
        std::vector<vornix_handle> groups(n);
        // Valid father entries run from -1 to count - 1, so an entry left at -7 fails the range
        // check below.
        std::vector<int> fathers(n, -7), starts(n);
        std::vector<unsigned char> disabled(n);
        std::vector<char> bytes(static_cast<std::size_t>(std::max(out.name_bytes, 0)), '#');
        out.result = VORNIX_group_get_tree_list(groups.data(), fathers.data(), starts.data(), disabled.data(), count,
                                                bytes.data(), out.name_bytes, &out.name_bytes);
        EXPECT_EQ(out.result, count);
        // If the second call did not return the count, the arrays may be unfilled, so nothing is
        // read from them.
        for (std::size_t i = 0; i < n && out.result == count; ++i) {
            out.groups.push_back(groups[i]);
            const int father = fathers[i];
            EXPECT_GE(father, -1) << i;
            EXPECT_LT(father, count) << i;
            // An index out of range has already been recorded as a failure above; it becomes 0
            // here so that the test goes on without reading outside the array.
            out.fathers.push_back(father < 0 || father >= count ? 0 : groups[static_cast<std::size_t>(father)]);
            // Each start is an offset into the shared text, and the name runs from there to its
            // zero byte.
            out.names.emplace_back(bytes.data() + starts[i]);
            out.disabled.push_back(disabled[i]);
        }
        return out;
    }

    // The same from the walk and the one-group calls.
    static Listed walked() {
        // Serves as the expected value: it uses the walk and the getters alone, so it shares no
        // call with the list above.
        Listed out;
        out.name_bytes = 0;
        for (vornix_handle g = VORNIX_group_get_first_group(); g; g = VORNIX_group_get_next(g)) {
            out.groups.push_back(g);
            out.fathers.push_back(VORNIX_group_get_father_group(g));
            out.names.emplace_back(VORNIX_group_get_name(g));
            out.disabled.push_back(VORNIX_group_is_disable(g));
            // The extra byte is the name's terminating zero, which the export counts too: "room"
            // adds 5.
            out.name_bytes += static_cast<int>(out.names.back().size()) + 1;
        }
        out.result = static_cast<int>(out.groups.size());
        return out;
    }

    // Non-fatal checks, so one run shows every field that differs. The order of the entries
    // matters, as the vectors are compared element by element.
    static void expect_same(const Listed &listed, const Listed &expected) {
        EXPECT_EQ(listed.result, expected.result);
        EXPECT_EQ(listed.name_bytes, expected.name_bytes);
        EXPECT_EQ(listed.groups, expected.groups);
        EXPECT_EQ(listed.fathers, expected.fathers);
        EXPECT_EQ(listed.names, expected.names);
        EXPECT_EQ(listed.disabled, expected.disabled);
    }
};

// Besides matching the walk, the entries are compared with fixed values, since both paths could be
// wrong in the same way. The flags 2, 1 and 0 show that the disabled value is passed on as it is
// and not reduced to yes or no.
TEST_F(GroupTreeListExports, EachEntryIsWhatTheWalkAndTheOneGroupCallsGive) {
    VORNIX_group_set_name(house, "hall");  // renamed since it was made
    vxtest::captured_reports reports;
    const Listed listed = list();
    EXPECT_EQ(reports.text(), "");
    expect_same(listed, walked());
    ASSERT_EQ(listed.result, 3);
    EXPECT_EQ(listed.groups, (std::vector<vornix_handle>{tower, room, house})) << "the newest first";
    EXPECT_EQ(listed.fathers, (std::vector<vornix_handle>{0, house, 0}));
    EXPECT_EQ(listed.names[0].size(), 300u) << "whole, not cut";
    EXPECT_EQ(listed.disabled, (std::vector<int>{2, 1, 0}));
}

TEST_F(GroupTreeListExports, EachCallWalksTheListAsItStandsThen) {
    // Enough groups that a call fetches the records of the last walk ahead of its own; between
    // calls groups are freed (their records may be the fetched ones), made, renamed and moved.
    std::vector<vornix_handle> made;
    // With i % 3 == 1 a group goes under the one made just before it: g1 under g0, g4 under g3.
    // The 60 new groups and the fixture's three give the 63 expected below.
    for (int i = 0; i < 60; ++i) {
        made.push_back(VORNIX_group_create(("g" + std::to_string(i)).c_str()));
        if (i % 3 == 1) VORNIX_group_set_father_group(made.back(), made[static_cast<std::size_t>(i - 1)]);
    }
    std::vector<vornix_handle> groups(100);
    std::vector<int> fathers(100), starts(100);
    std::vector<unsigned char> disabled(100);
    std::vector<char> bytes(4000);
    int name_bytes = 0;
    // This full walk comes before any change, so that the later calls have an earlier walk behind
    // them whose records may since have been freed.
    ASSERT_EQ(VORNIX_group_get_tree_list(groups.data(), fathers.data(), starts.data(), disabled.data(), 100,
                                         bytes.data(), 4000, &name_bytes),
              63);
    const struct Change {
        const char *what;
        // The ASSERT in a change leaves only its own function, not the test; the comparison after
        // it still runs.
        std::function<void()> make;
    } changes[] = {
        {"groups freed", [&] {
             // Frees the 18 odd entries from 5 to 39, fathers such as made[9] and sub-groups such
             // as made[7] among them. The entries from 40 on stay valid for the last change.
             for (std::size_t i = 5; i < 40; i += 2) ASSERT_EQ(VORNIX_group_ungroup(made[i]), 0);
         }},
        {"groups made", [&] {
             for (int i = 0; i < 30; ++i) VORNIX_group_create(("late" + std::to_string(i)).c_str());
         }},
        {"renamed, moved and disabled", [&] {
             VORNIX_group_set_name(made[50], "a_much_longer_name_than_before");
             VORNIX_group_set_father_group(made[52], room);
             VORNIX_group_disable(made[53], 1);
         }},
    };
    // The changes build on each other, so their order matters: 63 groups become 45, then 75, and
    // the last step alters groups that survived the first.
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        expect_same(list(), walked());
    }
}

TEST_F(GroupTreeListExports, NothingButTheSizesIsWrittenUnlessEverythingFits) {
    VORNIX_group_ungroup(tower);  // house and room, newest first: "room\0house\0", 11 bytes
    struct Case {
        int capacity, names_capacity;
        bool written;
    };
    // Both capacities must suffice: 2 entries and 11 bytes fit exactly, while one entry or one
    // byte less leaves all the arrays untouched.
    for (const Case &c : {Case{2, 11, true}, Case{5, 20, true}, Case{1, 11, false}, Case{2, 10, false},
                          Case{0, 11, false}, Case{2, 0, false}}) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity) + ", names " + std::to_string(c.names_capacity));
        // One entry and one byte past each capacity show that nothing is written beyond it.
        const std::size_t room_for = static_cast<std::size_t>(c.capacity) + 1;
        std::vector<vornix_handle> groups(room_for, 7);
        std::vector<int> fathers(room_for, -7), starts(room_for, -7);
        std::vector<unsigned char> disabled(room_for, 7);
        std::vector<char> names(static_cast<std::size_t>(c.names_capacity) + 1, '#');
        int name_bytes = -7;
        vxtest::captured_reports reports;
        // The return value is the number of groups in the list, not of entries written, so it is 2
        // even when nothing fits and the caller can allocate and try again.
        EXPECT_EQ(VORNIX_group_get_tree_list(groups.data(), fathers.data(), starts.data(), disabled.data(), c.capacity,
                                             names.data(), c.names_capacity, &name_bytes),
                  2);
        EXPECT_EQ(reports.text(), "");
        EXPECT_EQ(name_bytes, 11);
        std::size_t untouched_from = 0, untouched_bytes_from = 0;
        if (c.written) {
            EXPECT_EQ(std::vector<vornix_handle>(groups.begin(), groups.begin() + 2), (std::vector<vornix_handle>{room, house}));
            EXPECT_EQ(fathers[0] * 10 + fathers[1], 9) << "room under house, entry 1; house under the world, -1";
            EXPECT_EQ(starts[0] * 10 + starts[1], 5);
            EXPECT_EQ(disabled[0] * 10 + disabled[1], 10);
            // The length is given because the text holds zero bytes; without it the comparison
            // would end after "room".
            EXPECT_EQ(std::string(names.data(), 11), std::string("room\0house\0", 11));
            untouched_from = 2;
            untouched_bytes_from = 11;
        }
        // Untouched entries still hold their markers: 7 + 7 = 14 and -7 + -7 = -14. When nothing
        // was written the check starts at entry 0, otherwise just past the second.
        for (std::size_t at = untouched_from; at < room_for; ++at) {
            EXPECT_EQ(groups[at] + disabled[at], 14u) << at;
            EXPECT_EQ(starts[at] + fathers[at], -14) << at;
        }
        for (std::size_t at = untouched_bytes_from; at < names.size(); ++at) EXPECT_EQ(names[at], '#') << at;
    }
    int name_bytes = -7;
    EXPECT_EQ(VORNIX_group_get_tree_list(nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, &name_bytes), 2)
        << "the sizes alone";
    EXPECT_EQ(name_bytes, 11);
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    EXPECT_EQ(VORNIX_group_get_tree_list(nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, &name_bytes), 0)
        << "a world without groups";
    EXPECT_EQ(name_bytes, 0);
}

TEST_F(GroupTreeListExports, ABadCallIsRefusedWithNothingWritten) {
    const std::string name = "VORNIX_group_get_tree_list";
    vornix_handle groups[4];
    int fathers[4], starts[4];
    unsigned char disabled[4];
    char names[400];
    int name_bytes = -7;
    struct Case {
        const char *what;
        // The calls capture the buffers by reference, so they see the markers refilled before each
        // case.
        std::function<int()> call;
        std::string report;
    };
    // Four entries and 400 bytes would hold the three groups, whose names take 301 + 5 + 6 = 312
    // bytes, so only the bad argument can be what stops the writing.
    const Case cases[] = {
        {"a negative capacity",
         [&] { return VORNIX_group_get_tree_list(groups, fathers, starts, disabled, -1, names, 400, &name_bytes); },
         name + ": the capacity must not be negative (got -1)\n"},
        {"a negative names capacity",
         [&] { return VORNIX_group_get_tree_list(groups, fathers, starts, disabled, 4, names, -3, &name_bytes); },
         name + ": the names capacity must not be negative (got -3)\n"},
        {"no size to write",
         [&] { return VORNIX_group_get_tree_list(groups, fathers, starts, disabled, 4, names, 400, nullptr); },
         name + ": NULL argument\n"},
        {"no fathers", [&] { return VORNIX_group_get_tree_list(groups, nullptr, starts, disabled, 4, names, 400, &name_bytes); },
         name + ": NULL argument\n"},
        {"no flags", [&] { return VORNIX_group_get_tree_list(groups, fathers, starts, nullptr, 4, names, 400, &name_bytes); },
         name + ": NULL argument\n"},
        {"no names", [&] { return VORNIX_group_get_tree_list(groups, fathers, starts, disabled, 4, nullptr, 400, &name_bytes); },
         name + ": NULL argument\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Refilled for each case, so a write is blamed on the call that made it.
        std::fill(std::begin(groups), std::end(groups), 7u);
        std::fill(std::begin(fathers), std::end(fathers), -7);
        std::fill(std::begin(starts), std::end(starts), -7);
        std::fill(std::begin(disabled), std::end(disabled), 7);
        std::memset(names, '#', sizeof names);
        name_bytes = -7;
        vxtest::captured_reports reports;
        EXPECT_EQ(c.call(), -1);
        // The whole text is compared, so a second report or a different wording fails as well.
        EXPECT_EQ(reports.text(), c.report);
        EXPECT_EQ(name_bytes, -7);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(groups[i] + disabled[i], 14u);
            EXPECT_EQ(starts[i] + fathers[i], -14);
        }
        for (char b : names) EXPECT_EQ(b, '#');
    }
}

}  // namespace
