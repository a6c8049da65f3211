// Keyed trees on two threads at once. Run in the editor's host tests and again, built with
// ThreadSanitizer (test_keyed_tree_threads_tsan), where any state two trees share without a lock is
// reported whether or not the threads' timing let it corrupt a tree: in the plain build the check
// fails only when they happen to collide.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <thread>

#include "host/keyed_tree.h"

namespace braxel {
namespace {

// Two trees filled at once on two threads, each with its index deferred, hold every key they were
// given: a tree shares nothing with another.
TEST(KeyedTree, TreesFilledAtOnceOnTwoThreadsShareNothing) {
    auto fill_and_check = [](std::uint32_t first, int &missing) {
        KeyedTree t;
        for (int round = 0; round < 50; ++round) {
            t.clear();
            t.defer_index();
            for (std::uint32_t h = first; h < first + 20000; ++h) t.add_child(nullptr, tree_key("Group", h), "g", "Group");
            t.index_deferred();
            for (std::uint32_t h = first; h < first + 20000; h += 7) missing += !t.contains(tree_key("Group", h));
        }
    };
    int missing_a = 0, missing_b = 0;
    std::thread a(fill_and_check, 1000u, std::ref(missing_a));
    std::thread b(fill_and_check, 900000u, std::ref(missing_b));
    a.join();
    b.join();
    EXPECT_EQ(missing_a, 0);
    EXPECT_EQ(missing_b, 0);
}

}  // namespace
}  // namespace braxel
