// The shared open-addressed table: what insert, find and erase leave in its slots, the move-back
// after an erase where a run goes past the array's end, growth, and the empty key refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "vxplatform/open_table.h"

namespace vxplatform {
namespace {

// Keys are their own hash, so a key's home is its low bits: in the first array (16 slots) 14, 30
// and 46 share home 14, and 15, 31 home 15. Key 0 is the empty key.
using Table = OpenTable<std::uint32_t, std::uint32_t, SameHash>;

// The keys in slot order: where each lies, as far as the order shows it.
std::vector<std::uint32_t> slot_order(const Table &t) {
    std::vector<std::uint32_t> keys;
    t.each([&](std::uint32_t k, std::uint32_t) { keys.push_back(k); });
    return keys;
}

TEST(OpenTable, InsertFindAndEraseLeaveEveryKeyWhereAProbeFindsIt) {
    // Each step inserts its key with a value of its own; a key after "-" is erased.
    struct Case {
        const char *name;
        std::vector<std::int64_t> steps;
        std::vector<std::uint32_t> order;  // the keys left, in slot order
    };
    const Case cases[] = {
        {"keys at their homes", {3, 9, 5}, {3, 5, 9}},
        {"a key inserted twice keeps its first value", {3, 3}, {3}},
        {"a run that goes past the end goes on at slot 0", {14, 30, 46, 15}, {46, 15, 14, 30}},
        // 30, 46 and 15 each move back one slot, 46 and 15 across the end.
        {"erasing the run's head moves it back across the end", {14, 30, 46, 15, -14}, {15, 30, 46}},
        // 15 and 32 (home 0, at slot 0) lie at or after their homes in the hole's run: neither moves.
        {"an entry whose home lies past the end stays", {14, 15, 32, -14}, {32, 15}},
        {"erasing the run's last entry moves nothing", {14, 30, 46, -46}, {14, 30}},
        {"a missing key erases nothing", {14, 30, -46, -7}, {14, 30}},
        {"a key erased and inserted again", {14, 30, -14, 14}, {30, 14}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Table t;
        std::map<std::uint32_t, std::uint32_t> model;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const std::int64_t step = c.steps[i];
            const auto key = static_cast<std::uint32_t>(step < 0 ? -step : step);
            if (step < 0) {
                EXPECT_EQ(t.erase(key), model.erase(key) == 1) << "erase " << key;
            } else {
                const auto value = static_cast<std::uint32_t>(key + 1000 * (i + 1));
                const bool fresh = model.emplace(key, value).second;
                auto [stored, inserted] = t.insert(key, value);
                EXPECT_EQ(inserted, fresh) << "insert " << key;
                EXPECT_EQ(*stored, model[key]) << "insert " << key;
            }
        }
        EXPECT_EQ(slot_order(t), c.order);
        EXPECT_EQ(t.size(), model.size());
        for (std::uint32_t key : {3u, 5u, 7u, 9u, 14u, 15u, 30u, 31u, 32u, 46u}) {
            const std::uint32_t *found = t.find(key);
            auto kept = model.find(key);
            ASSERT_EQ(found != nullptr, kept != model.end()) << "find " << key;
            if (found) {
                EXPECT_EQ(*found, kept->second) << "find " << key;
            }
        }
    }
}

// The array doubles before an insertion fills more than half of it, and every key is found again
// where the bigger array puts it: keys that all shared one home, then erased in part.
TEST(OpenTable, GrowingRehomesEveryKey) {
    struct Case {
        const char *name;
        std::uint32_t count, stride;
    };
    const Case cases[] = {
        {"eight keys fill the first array to half", 8, 1},
        {"a ninth key doubles it", 9, 1},
        {"keys of one home in every size up to 128 slots", 60, 128},
        {"keys that count up", 1000, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Table t;
        for (std::uint32_t i = 1; i <= c.count; ++i) EXPECT_TRUE(t.insert(i * c.stride, i).second);
        EXPECT_EQ(t.size(), c.count);
        for (std::uint32_t i = 1; i <= c.count; i += 2) EXPECT_TRUE(t.erase(i * c.stride));
        EXPECT_EQ(t.size(), c.count / 2);
        for (std::uint32_t i = 1; i <= c.count; ++i) {
            const std::uint32_t *found = t.find(i * c.stride);
            if (i % 2) {
                EXPECT_EQ(found, nullptr) << i * c.stride;
            } else {
                ASSERT_NE(found, nullptr) << i * c.stride;
                EXPECT_EQ(*found, i);
            }
        }
        EXPECT_EQ(t.find(c.count * c.stride + c.stride), nullptr);
    }
}

// A key stored more than once: each value is seen, and erase_if takes the one it picks.
TEST(OpenTable, AKeyStoredMoreThanOnceKeepsEveryValue) {
    Table t;
    for (std::uint32_t v : {1u, 2u, 3u}) t.insert_more(14, v);
    t.insert(30, 9);
    std::vector<std::uint32_t> seen;
    t.each_of(14, [&](std::uint32_t v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_TRUE(t.erase_if(14, [](std::uint32_t v) { return v == 2; }));
    seen.clear();
    t.each_of(14, [&](std::uint32_t v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(*t.find(30), 9u);
    EXPECT_EQ(t.size(), 3u);
}

// The empty key marks a free slot: a table that took it would count an entry that no probe finds
// and no each() visits. A debug build stops at an assertion.
TEST(OpenTable, TheEmptyKeyIsRefused) {
    const std::vector<std::pair<const char *, void (*)(Table &)>> inserts = {
        {"insert", [](Table &t) { EXPECT_EQ(t.insert(0, 5).first, nullptr); }},
        {"operator[]", [](Table &t) { t[0] = 5; }},
        {"insert_more", [](Table &t) { t.insert_more(0, 5); }},
    };
    for (const auto &[what, insert] : inserts) {
        SCOPED_TRACE(what);
        Table t;
        t.insert(16, 1);
#ifdef NDEBUG
        insert(t);
        EXPECT_EQ(t.size(), 1u);
        EXPECT_EQ(t.find(0), nullptr);
        EXPECT_EQ(slot_order(t), std::vector<std::uint32_t>{16});
        EXPECT_EQ(t.erase(0), false);
        EXPECT_EQ(*t.find(16), 1u);
#else
        EXPECT_DEATH(insert(t), "the empty key");
#endif
    }
}

}  // namespace
}  // namespace vxplatform
