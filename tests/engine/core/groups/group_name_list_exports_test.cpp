// The names and disabled flags of a list of groups in one call: what the one-group calls give,
// entry for entry; nothing written unless every name fits; a bad list refused whole with its first
// bad entry named.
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

// The first test goes through list_of, which gives the call ample room and copies out what it
// wrote. The other two call the export directly, since they need to choose the capacity and the
// null pointers themselves.
class GroupNameListExports : public vxtest::named_groups_test {
protected:
    // The names and flags as the list gives them, or the result when it is not a count of bytes
    // that fit.
    struct Listed {
        // The return value as it came: the bytes the names need with their terminators, or -1 for
        // a refused call.
        int result = 0;
        std::vector<std::string> names;
        std::vector<int> disabled;
    };
    static Listed list_of(const std::vector<vornix_handle> &groups) {
        Listed out;
        const int count = static_cast<int>(groups.size());
        // The names asked for must fit in 1000 bytes, terminators included; the one list passed
        // here takes 301 + 5 + 5 + 5 = 316.
        std::vector<char> bytes(1000, '#');
        std::vector<int> starts(groups.size(), -7), disabled(groups.size(), -7);
        out.result = VORNIX_group_get_name_list(groups.data(), count, bytes.data(), 1000, starts.data(), disabled.data());
        // A result of 0 or -1 leaves both vectors empty, so starts that still hold -7 are not used
        // as offsets after a refusal.
        for (int i = 0; i < count && out.result > 0; ++i) {
            // Each name is read from its start up to its own terminator and copied, because bytes
            // is gone once this function returns.
            out.names.emplace_back(bytes.data() + starts[i]);
            out.disabled.push_back(disabled[i]);
        }
        return out;
    }

};

TEST_F(GroupNameListExports, EachEntryIsWhatTheOneGroupCallsGive) {
    // A group listed twice, and a group renamed since it was made.
    VORNIX_group_set_name(house, "hall");
    // The 300-character name comes first, so the later starts must count past it, and room stands
    // twice to show that duplicates get an entry each.
    const std::vector<vornix_handle> groups = {tower, room, house, room};
    vxtest::captured_reports reports;
    const Listed listed = list_of(groups);
    EXPECT_EQ(reports.text(), "");
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(i);
        const char *name = VORNIX_group_get_name(groups[i]);
        // Stops the test before names[i] and disabled[i] are indexed when the call was refused and
        // the vectors are empty.
        ASSERT_LT(i, listed.names.size());
        EXPECT_EQ(listed.names[i], name);
        EXPECT_EQ(listed.disabled[i], VORNIX_group_is_disable(groups[i]));
        // The extra byte is the terminator that the returned size counts for every entry.
        bytes += std::strlen(name) + 1;
    }
    EXPECT_EQ(listed.result, static_cast<int>(bytes));
    EXPECT_EQ(listed.names[0].size(), 300u) << "whole, not cut";
    EXPECT_EQ(listed.names[2], "hall");
    // The flag is handed on as a number and not reduced to yes or no: tower gives 2, room 1 and
    // house 0.
    EXPECT_EQ(listed.disabled, (std::vector<int>{2, 1, 0, 1}));
}

TEST_F(GroupNameListExports, NothingIsWrittenUnlessEveryNameFits) {
    const vornix_handle groups[] = {house, room};  // "house" and "room": 6 + 5 bytes
    struct Case {
        int capacity;
        bool written;
    };
    // An exact fit, one byte to spare, one byte short, and a capacity too small for even the first
    // name. With 10, "house" alone would fit, so this case catches a partial write.
    for (const Case &c : {Case{11, true}, Case{12, true}, Case{10, false}, Case{1, false}}) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity));
        // One byte past the capacity shows that nothing is written beyond it.
        std::vector<char> names(static_cast<std::size_t>(c.capacity) + 1, '#');
        int starts[2] = {-7, -7}, disabled[2] = {-7, -7};
        vxtest::captured_reports reports;
        // The needed size comes back whether or not the names fit, so a caller can allocate from
        // the result of a call that wrote nothing.
        EXPECT_EQ(VORNIX_group_get_name_list(groups, 2, names.data(), c.capacity, starts, disabled), 11);
        EXPECT_EQ(reports.text(), "");
        if (c.written) {
            // The length 11 is given because a string built from a plain pointer would end at the
            // first terminator and leave "room" unchecked.
            EXPECT_EQ(std::string(names.data(), 11), std::string("house\0room\0", 11));
            EXPECT_EQ(starts[0], 0);
            EXPECT_EQ(starts[1], 6);
            // Both flags in one number, house as the tens digit and room as the units: 0 * 10 + 1
            // = 1.
            EXPECT_EQ(disabled[0] * 10 + disabled[1], 1);
            for (std::size_t at = 11; at < names.size(); ++at) EXPECT_EQ(names[at], '#') << at;
        } else {
            for (char b : names) EXPECT_EQ(b, '#');
            // Four values still at -7 add up to -28.
            EXPECT_EQ(starts[0] + starts[1] + disabled[0] + disabled[1], -28);
        }
    }
    // Null outputs are accepted here because the capacity is 0; with a capacity of 64 the next
    // test expects them to be refused.
    EXPECT_EQ(VORNIX_group_get_name_list(groups, 2, nullptr, 0, nullptr, nullptr), 11) << "the size alone";
    vxtest::captured_reports reports;
    EXPECT_EQ(VORNIX_group_get_name_list(nullptr, 0, nullptr, 0, nullptr, nullptr), 0) << "an empty list";
    EXPECT_EQ(reports.text(), "");
}

TEST_F(GroupNameListExports, ABadCallIsRefusedWholeAndSaysWhy) {
    const vornix_handle polygon = VORNIX_polygon_create();
    ASSERT_NE(polygon, 0u);
    // Made and then ungrouped, so the handle is stale but was once a real group.
    const vornix_handle freed = VORNIX_group_create("gone");
    ASSERT_EQ(VORNIX_group_ungroup(freed), 0);
    const std::string name = "VORNIX_group_get_name_list";
    const std::string wrong_kind =
        ": Fatal, got a different kind of handle\nCheck if you accidantlly gave the wrong handle !\n";
    const std::string garbage =
        ": Illegal group handle\nIllegal memory address !!!\nThis is garbage memory instead of a handle\n";
    const vornix_handle good[] = {house, room};
    // The bad entry has index 2, counted from 0, and the stale handle at index 4 must not be the
    // one reported. The vector returned is a temporary that lives until the end of the full
    // expression, long enough for a call using its data().
    auto with_bad = [&](vornix_handle bad) {
        // The bad entry third, after a group listed twice, and a second bad one after it.
        return std::vector<vornix_handle>{room, house, bad, room, freed};
    };
    char names[64];
    int starts[5], disabled[5];
    struct Case {
        const char *what;
        // Wrapped in a function so that the call runs inside the loop, after the buffers are
        // refilled and the capture has begun.
        std::function<int()> call;
        std::string report;
        // How many message boxes the call raises: one for the stale handle and the polygon, none
        // for bad arguments or handle 0.
        int boxes;
    };
    const Case cases[] = {
        {"a negative count", [&] { return VORNIX_group_get_name_list(good, -1, names, 64, starts, disabled); },
         name + ": the count must not be negative (got -1)\n", 0},
        {"a negative capacity", [&] { return VORNIX_group_get_name_list(good, 2, names, -5, starts, disabled); },
         name + ": the capacity must not be negative (got -5)\n", 0},
        {"no list", [&] { return VORNIX_group_get_name_list(nullptr, 2, names, 64, starts, disabled); },
         name + ": NULL argument\n", 0},
        {"no starts", [&] { return VORNIX_group_get_name_list(good, 2, names, 64, nullptr, disabled); },
         name + ": NULL argument\n", 0},
        {"no names", [&] { return VORNIX_group_get_name_list(good, 2, nullptr, 64, starts, disabled); },
         name + ": NULL argument\n", 0},
        {"a freed group", [&] { return VORNIX_group_get_name_list(with_bad(freed).data(), 5, names, 64, starts, disabled); },
         name + garbage + name + ": entry 2 of the list is not a group; nothing was done\n", 1},
        {"a polygon", [&] { return VORNIX_group_get_name_list(with_bad(polygon).data(), 5, names, 64, starts, disabled); },
         name + wrong_kind + name + ": entry 2 of the list is not a group; nothing was done\n", 1},
        {"0, the world",
         [&] { return VORNIX_group_get_name_list(with_bad(0).data(), 5, names, 64, starts, disabled); },
         name + ": entry 2 of the list is not a group; nothing was done\n", 0},
        {"a bad entry in a size query",
         [&] { return VORNIX_group_get_name_list(with_bad(0).data(), 5, nullptr, 0, nullptr, nullptr); },
         name + ": entry 2 of the list is not a group; nothing was done\n", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share these buffers, so they are refilled each time; otherwise a write by one
        // case would show up as a failure in the next.
        std::memset(names, '#', sizeof names);
        std::fill(std::begin(starts), std::end(starts), -7);
        std::fill(std::begin(disabled), std::end(disabled), -7);
        boxes.clear();
        vxtest::captured_reports reports;
        EXPECT_EQ(c.call(), -1);
        EXPECT_EQ(reports.text(), c.report);
        // An assert, because the next line indexes the first box.
        ASSERT_EQ(static_cast<int>(boxes.boxes().size()), c.boxes);
        if (c.boxes) { EXPECT_EQ(boxes.boxes()[0].caption, name); }
        for (char b : names) EXPECT_EQ(b, '#');
        for (int i = 0; i < 5; ++i) EXPECT_EQ(starts[i] + disabled[i], -14);
    }
}

}  // namespace
