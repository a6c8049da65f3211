// The record lists that keep their first entries inline: the same entries in the same order as a
// vector through growth, copies, moves and assignment, whether the entries sit inline or on the
// heap, at each inline size the reducer uses (an edge's 2, a point's 6, a live list's 14).
#include <gtest/gtest.h>

#include <type_traits>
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

template <class Size>
class SimpListAt : public ::testing::Test {
protected:
    using List = SimpList<Size::value>;
    static constexpr int inline_size = static_cast<int>(Size::value);
    // Empty, one, the inline room less one, full, one past it, and well past it.
    static std::vector<int> counts() { return {0, 1, inline_size - 1, inline_size, inline_size + 1, 3 * inline_size + 5}; }
};
using InlineSizes = ::testing::Types<std::integral_constant<std::uint32_t, 2>, std::integral_constant<std::uint32_t, 6>,
                                     std::integral_constant<std::uint32_t, 14>>;
TYPED_TEST_SUITE(SimpListAt, InlineSizes);

TYPED_TEST(SimpListAt, HoldsWhatAVectorHolds) {
    using List = typename TestFixture::List;
    for (int n : TestFixture::counts()) {
        SCOPED_TRACE(n);
        List grown;
        for (std::int32_t x : iota(n)) grown.push_back(x);
        EXPECT_EQ(grown, iota(n));
        EXPECT_EQ(grown.size(), static_cast<std::size_t>(n));

        List copy = grown;  // a copy owns its entries
        if (n) copy[0] = -1;
        EXPECT_EQ(grown, iota(n));

        List assigned = iota(2 * TestFixture::inline_size + 3);  // assignment over a list on the heap, and then inline
        assigned = grown;
        EXPECT_EQ(assigned, iota(n));
        assigned = List{};
        EXPECT_TRUE(assigned.empty());

        List moved = std::move(grown);
        EXPECT_EQ(moved, iota(n));
        EXPECT_TRUE(grown.empty());  // NOLINT: a moved-from list is empty and usable
        grown.push_back(5);
        EXPECT_EQ(grown, (V{5}));

        List from_vector;
        from_vector = iota(n);
        EXPECT_EQ(static_cast<V>(from_vector), iota(n));
        from_vector.clear_and_release();
        EXPECT_TRUE(from_vector.empty());
        from_vector.push_back(1);
        EXPECT_EQ(from_vector, (V{1}));
    }
}

// A point's lists lose the entries of dead records in place, inline or on the heap, and a cleared
// list keeps its room for the entries that follow.
TYPED_TEST(SimpListAt, ErasesEveryEntryOfAValueInOrder) {
    using List = typename TestFixture::List;
    for (int n : TestFixture::counts()) {
        SCOPED_TRACE(n);
        List list;
        V expected;
        for (int i = 0; i < n; ++i) {
            const std::int32_t v = i % 3 == 1 ? 7 : 100 + i;
            list.push_back(v);
            if (v != 7) expected.push_back(v);
        }
        list.erase_all(7);
        EXPECT_EQ(list, expected);
        list.clear();
        EXPECT_TRUE(list.empty());
        for (std::int32_t x : iota(n)) list.push_back(x);
        EXPECT_EQ(list, iota(n));
    }
}

// Records in a growing table are moved when the table grows: their lists come along whole.
TYPED_TEST(SimpListAt, ListsInATableSurviveItsGrowth) {
    using List = typename TestFixture::List;
    const int spread = 2 * TestFixture::inline_size + 3;
    std::vector<List> table;
    for (int i = 0; i < 40; ++i) {
        table.emplace_back();
        for (std::int32_t x : iota(i % spread)) table.back().push_back(x);
    }
    for (int i = 0; i < 40; ++i) EXPECT_EQ(table[static_cast<std::size_t>(i)], iota(i % spread)) << i;
}

}  // namespace
}  // namespace braxel::reduction
