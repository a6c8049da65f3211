// The handle set against a plain set: many inserts and erasures of handles that crowd a few runs
// of the table (0 and the largest handle among them), so that erasing in the middle of a run,
// across the table's end and through growth all happen.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "host/handle_table.h"

namespace braxel {
namespace {

TEST(HandleSet, RandomInsertsAndErasuresAgreeWithAPlainSet) {
    std::mt19937 random(57);
    HandleSet set;
    std::set<std::uint32_t> model;
    const std::uint32_t pool[] = {0, 1, 2, 3, 0xFFFFFFFFu, 16777216, 16777217, 33554432, 7, 1000};
    for (int step = 0; step < 20000; ++step) {
        std::uint32_t h = step % 3 ? pool[random() % 10] : static_cast<std::uint32_t>(random() % 300);
        if (random() % 2) EXPECT_EQ(set.insert(h), model.insert(h).second) << step;
        else EXPECT_EQ(set.erase(h), model.erase(h) == 1) << step;
        ASSERT_EQ(set.size(), model.size()) << step;
        if (step % 97 == 0) {
            for (std::uint32_t k = 0; k < 300; ++k) ASSERT_EQ(set.contains(k), model.count(k) == 1) << step << " " << k;
        }
    }
    for (std::uint32_t h : pool) EXPECT_EQ(set.contains(h), model.count(h) == 1) << h;
}

}  // namespace
}  // namespace braxel
