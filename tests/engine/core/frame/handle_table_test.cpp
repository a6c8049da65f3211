/*
 * Checks the rules that make a handle safe to keep as a plain number: an id leads to its record
 * and kind while it is live, and to nothing once it is released or cleared. The tests issue ids
 * for two dummy records, then release, rebind or clear them and ask the table again. The table is
 * shared by the whole process and several tests leave ids live, so no test may expect it to start
 * empty or to hand out particular numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "core/frame/handle_table.h"

namespace {

// Two distinct addresses, so that a test can tell which record an id leads to after a slot is
// reused or an id is rebound.
int record_a, record_b;

TEST(HandleTable, IssuedIdsAreNonZeroDistinctAndFindTheirRecord) {
    std::set<vornix_handle> seen;
    for (int i = 0; i < 1000; ++i) {
        // The ids are not released, so a thousand are live together and the set catches a repeat
        // among them.
        vornix_handle id = handle_table::issue(&record_a, VORNIX_KIND_POINT);
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(seen.insert(id).second);
        EXPECT_EQ(handle_table::find(id, VORNIX_KIND_POINT), &record_a);
        EXPECT_EQ(handle_table::find(id, VORNIX_KIND_POLYGON), nullptr);
        EXPECT_EQ(handle_table::kind_of(id), VORNIX_KIND_POINT);
    }
}

TEST(HandleTable, AFreedIdIsDeadEvenWhenItsSlotIsReused) {
    vornix_handle first = handle_table::issue(&record_a, VORNIX_KIND_CAMERA);
    ASSERT_TRUE(handle_table::release(first));
    // A second release of the same id is refused by returning false, so a double free cannot free
    // the slot's next owner.
    EXPECT_FALSE(handle_table::release(first));
    // This id may take the slot just freed. The old id must still differ from it and find nothing,
    // or a stale handle would reach record_b.
    vornix_handle second = handle_table::issue(&record_b, VORNIX_KIND_CAMERA);
    EXPECT_NE(first, second);
    EXPECT_EQ(handle_table::find(first, VORNIX_KIND_CAMERA), nullptr);
    EXPECT_EQ(handle_table::kind_of(first), 0);
    EXPECT_EQ(handle_table::find(second, VORNIX_KIND_CAMERA), &record_b);
}

TEST(HandleTable, ASlotIsRetiredBeforeItsGenerationWrapsSoNoIdEverComesBack) {
    std::set<vornix_handle> used;
    // Each id is released at once, so the next issue can take the same slot again. With 24 bits
    // for the slot, the 8 bits above them in a 32-bit id tell 256 generations apart; 600 rounds go
    // well past that, so a wrapping generation would show as a repeated id.
    for (int i = 0; i < 600; ++i) {
        vornix_handle id = handle_table::issue(&record_a, VORNIX_KIND_LIGHT);
        ASSERT_TRUE(used.insert(id).second) << "id " << id << " handed out twice";
        handle_table::release(id);
    }
}

// Records freed in any order (a world freed list by list) give their slots back for reuse lowest
// first, so the records of the next world get their table entries in the order they are made.
TEST(HandleTable, FreedSlotsAreReusedLowestFirstWhateverTheOrderTheyWereFreedIn) {
    std::vector<vornix_handle> ids;
    for (int i = 0; i < 5000; ++i) ids.push_back(handle_table::issue(&record_a, VORNIX_KIND_POINT));
    // The fixed seed keeps the release order the same from run to run with the same standard
    // library.
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    for (vornix_handle id : ids) ASSERT_TRUE(handle_table::release(id));
    std::vector<std::uint32_t> slots;
    std::set<vornix_handle> dead(ids.begin(), ids.end());
    for (int i = 0; i < 5000; ++i) {
        const vornix_handle id = handle_table::issue(&record_b, VORNIX_KIND_POINT);
        ASSERT_EQ(dead.count(id), 0u) << "a freed id came back";
        // The low 24 bits of an id are its slot number. The bits above them change on reuse, so
        // whole ids could not be compared for order.
        slots.push_back(id & 0xFFFFFFu);
    }
    // is_sorted also accepts equal neighbours, so the next line rules those out; together they
    // demand strictly rising slots.
    EXPECT_TRUE(std::is_sorted(slots.begin(), slots.end()));
    EXPECT_EQ(std::adjacent_find(slots.begin(), slots.end()), slots.end());
}

TEST(HandleTable, IdsThatWereNeverIssuedAreUnknown) {
    for (vornix_handle id : {1u, 4u, 0x00FFFFFFu, 0xFFFFFFFFu, 0x12345678u})
        EXPECT_EQ(handle_table::kind_of(id), 0) << id;
}

TEST(HandleTable, ClearKillsEveryLiveIdForGood) {
    vornix_handle a = handle_table::issue(&record_a, VORNIX_KIND_GROUP);
    vornix_handle b = handle_table::issue(&record_b, VORNIX_KIND_GROUP);
    handle_table::clear();
    EXPECT_EQ(handle_table::live_count(), 0u);
    EXPECT_EQ(handle_table::find_any(a), nullptr);
    // Clearing frees the slots but must not restart the numbering: an id issued afterwards may
    // reuse a slot, yet must equal neither old id.
    vornix_handle c = handle_table::issue(&record_a, VORNIX_KIND_GROUP);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
}

TEST(HandleTable, RebindMovesALiveIdToAnotherRecord) {
    vornix_handle id = handle_table::issue(&record_a, VORNIX_KIND_TRACK);
    // The id keeps its number and kind, so handles already given out follow the record to its new
    // address.
    EXPECT_TRUE(handle_table::rebind(id, &record_b));
    EXPECT_EQ(handle_table::find(id, VORNIX_KIND_TRACK), &record_b);
}

// A list of ids is found in one pass up to its first bad entry, and the change count moves exactly
// when a live id stops naming its record: what a caller keeping the records of a list relies on.
TEST(HandleTable, AListIsFoundUpToItsFirstBadIdAndEveryLostRecordMovesTheChangeCount) {
    const vornix_handle a = handle_table::issue(&record_a, VORNIX_KIND_POINT);
    const vornix_handle b = handle_table::issue(&record_b, VORNIX_KIND_POINT);
    const vornix_handle light = handle_table::issue(&record_a, VORNIX_KIND_LIGHT);
    void *found[4] = {};
    // The same id twice is allowed, and each entry gets its own result.
    const vornix_handle good[] = {a, b, a};
    EXPECT_EQ(handle_table::find_list(good, 3, VORNIX_KIND_POINT, found), 3);
    EXPECT_EQ(found[0], &record_a);
    EXPECT_EQ(found[1], &record_b);
    EXPECT_EQ(found[2], &record_a);
    const vornix_handle foreign[] = {a, light, b};
    // The return value is the number of good entries before the first bad one: a is found, light
    // has another kind, and b is not counted although it is valid.
    EXPECT_EQ(handle_table::find_list(foreign, 3, VORNIX_KIND_POINT, found), 1);
    const vornix_handle unknown[] = {b, 0};
    EXPECT_EQ(handle_table::find_list(unknown, 2, VORNIX_KIND_POINT, found), 1);

    // The count is compared only as equal or greater, so the tests do not fix by how much one
    // change moves it.
    std::uint64_t count = handle_table::change_count();
    handle_table::issue(&record_b, VORNIX_KIND_POINT);
    EXPECT_FALSE(handle_table::release(0));
    EXPECT_FALSE(handle_table::rebind(0, &record_a));
    EXPECT_EQ(handle_table::change_count(), count) << "a new id or a refused call loses no record";
    EXPECT_TRUE(handle_table::rebind(a, &record_b));
    EXPECT_GT(handle_table::change_count(), count) << "rebind";
    // Read afresh before each step, so that release and clear must each move the count by
    // themselves.
    count = handle_table::change_count();
    EXPECT_TRUE(handle_table::release(b));
    EXPECT_GT(handle_table::change_count(), count) << "release";
    count = handle_table::change_count();
    handle_table::clear();
    EXPECT_GT(handle_table::change_count(), count) << "clear";
}

}  // namespace
