// The record lists that keep their first entries inline: the same entries in the same order as a
// vector through growth, copies, moves and assignment, whether the entries sit inline or on the heap.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "reduction/core/simp_list.h"

namespace braxel::reduction {
namespace {

using V = std::vector<std::int32_t>;

V iota(int n) {
    V v;
    for (int i = 0; i < n; ++i) v.push_back(100 + i);
    return v;
}

TEST(SimpList, HoldsWhatAVectorHoldsInlineAndOnTheHeap) {
    for (int n : {0, 1, 2, 3, 5, 17}) {
        SCOPED_TRACE(n);
        SimpList<2> grown;
        for (std::int32_t x : iota(n)) grown.push_back(x);
        EXPECT_EQ(grown, iota(n));
        EXPECT_EQ(grown.size(), static_cast<std::size_t>(n));

        SimpList<2> copy = grown;  // a copy owns its entries
        if (n) copy[0] = -1;
        EXPECT_EQ(grown, iota(n));

        SimpList<2> assigned{7, 8, 9, 10};  // assignment over a list on the heap, and then inline
        assigned = grown;
        EXPECT_EQ(assigned, iota(n));
        assigned = SimpList<2>{};
        EXPECT_TRUE(assigned.empty());

        SimpList<2> moved = std::move(grown);
        EXPECT_EQ(moved, iota(n));
        EXPECT_TRUE(grown.empty());  // NOLINT: a moved-from list is empty and usable
        grown.push_back(5);
        EXPECT_EQ(grown, (V{5}));

        SimpList<2> from_vector;
        from_vector = iota(n);
        EXPECT_EQ(static_cast<V>(from_vector), iota(n));
        from_vector.clear_and_release();
        EXPECT_TRUE(from_vector.empty());
        from_vector.push_back(1);
        EXPECT_EQ(from_vector, (V{1}));
    }
}

// Records in a growing table are moved when the table grows: their lists come along whole.
TEST(SimpList, ListsInATableSurviveItsGrowth) {
    std::vector<SimpList<2>> table;
    for (int i = 0; i < 40; ++i) {
        table.emplace_back();
        for (std::int32_t x : iota(i % 5)) table.back().push_back(x);
    }
    for (int i = 0; i < 40; ++i) EXPECT_EQ(table[static_cast<std::size_t>(i)], iota(i % 5)) << i;
}

}  // namespace
}  // namespace braxel::reduction
