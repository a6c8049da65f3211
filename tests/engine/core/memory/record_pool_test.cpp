// The pool of equal records: records never overlap, across blocks too; a record given back is
// handed out again; the counting allocator sees every record come and go; an emptied pool keeps
// its blocks for the next records until it is released.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/memory/alloc.h"
#include "core/memory/record_pool.h"

namespace {

TEST(RecordPool, RecordsNeverOverlapAcrossBlocksAndAreCountedWhileTaken) {
    record_pool pool(100);
    const std::size_t bytes_before = get_total_allocated_bytes();
    std::vector<char *> records;
    // More than one 2 MB block's worth.
    for (int i = 0; i < 50000; ++i) {
        auto *r = static_cast<char *>(pool.take());
        ASSERT_NE(r, nullptr);
        std::memset(r, i & 0xff, 100);
        records.push_back(r);
    }
    EXPECT_GT(pool.block_count(), 1u);
    EXPECT_EQ(pool.live(), records.size());
    EXPECT_GE(get_total_allocated_bytes() - bytes_before, 100u * records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        ASSERT_TRUE(pool.holds(records[i]));
        ASSERT_TRUE(pool.holds(records[i] + 99));
        ASSERT_EQ(static_cast<unsigned char>(records[i][0]), i & 0xff) << "a later record overlapped record " << i;
        ASSERT_EQ(static_cast<unsigned char>(records[i][99]), i & 0xff) << "a later record overlapped record " << i;
    }
    std::vector<char *> sorted = records;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i) ASSERT_GE(sorted[i] - sorted[i - 1], 100);
    int local = 0;
    EXPECT_FALSE(pool.holds(&local));

    for (std::size_t i = 1; i < records.size(); ++i) pool.give_back(records[i]);
    EXPECT_FALSE(pool.release_when_empty()) << "a record is still taken";
    const std::size_t blocks = pool.block_count();
    pool.give_back(records[0]);
    EXPECT_EQ(get_total_allocated_bytes(), bytes_before);
    EXPECT_EQ(pool.live(), 0u);
    EXPECT_EQ(pool.block_count(), blocks) << "an emptied pool keeps its blocks for the next world";

    // Filled again, it hands out the same slots in the same order, in the blocks it has.
    for (char *r : records) ASSERT_EQ(pool.take(), r);
    EXPECT_EQ(pool.block_count(), blocks);
    for (char *r : records) pool.give_back(r);
    ASSERT_TRUE(pool.holds(records[0]));  // its block, the last one asked about, is remembered
    EXPECT_TRUE(pool.release_when_empty());
    EXPECT_EQ(pool.block_count(), 0u);
    EXPECT_FALSE(pool.holds(records[0])) << "a released block is forgotten";
    EXPECT_EQ(get_total_allocated_bytes(), bytes_before);
}

TEST(RecordPool, ARecordGivenBackIsHandedOutAgain) {
    record_pool pool(24);
    void *keep = pool.take();
    void *a = pool.take();
    void *b = pool.take();
    pool.give_back(a);
    pool.give_back(b);
    EXPECT_EQ(pool.take(), b);
    EXPECT_EQ(pool.take(), a);
    EXPECT_EQ(pool.live(), 3u);
    EXPECT_EQ(pool.block_count(), 1u);
    for (void *r : {keep, a, b}) pool.give_back(r);
    EXPECT_TRUE(pool.release_when_empty());
}

// A pool asked for an alignment starts every record on it: in a first block, in later ones, and
// for records given back and handed out again.
TEST(RecordPool, RecordsStartOnTheAlignmentAskedFor) {
    for (std::size_t alignment : {std::size_t(16), std::size_t(64), std::size_t(128)}) {
        record_pool pool(408, alignment);
        std::vector<void *> records;
        for (int i = 0; i < 12000; ++i) records.push_back(pool.take());  // more than one block
        EXPECT_GT(pool.block_count(), 1u) << alignment;
        for (std::size_t i = 0; i < records.size(); i += 3) pool.give_back(records[i]);
        for (std::size_t i = 0; i < records.size(); i += 3) records[i] = pool.take();
        for (void *r : records) {
            ASSERT_NE(r, nullptr);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(r) % alignment, 0u) << alignment;
        }
        std::vector<void *> sorted = records;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 1; i < sorted.size(); ++i)
            ASSERT_GE(static_cast<char *>(sorted[i]) - static_cast<char *>(sorted[i - 1]), 408);
        for (void *r : records) pool.give_back(r);
    }
}

}  // namespace
