// The engine's worker threads: every chunk runs once, on the calling thread and the pool's
// threads; N threads allowed, N take chunks; the calling thread alone with one CPU allowed; an
// exception of a chunk comes back on the calling thread. Run in the engine's tests and again,
// built with ThreadSanitizer (test_worker_pool_tsan), where any state the threads share without
// ordering is reported whether or not their timing let it do harm.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/system/worker_pool.h"
#include "support/worker_rendezvous.h"

namespace {

struct threads_chosen {
    explicit threads_chosen(int n) { vx_pool::worker_threads_set(n); }
    ~threads_chosen() { vx_pool::worker_threads_set(0); }
};

TEST(WorkerPool, EveryChunkRunsOnceAndTheCallerWaitsForAll) {
    for (int threads : {1, 2, 8, 3, 8}) {
        const threads_chosen chosen(threads);
        ASSERT_EQ(vx_pool::worker_threads(), threads);
        for (int round = 0; round < 40; ++round) {
            constexpr long long chunks = 300;
            std::vector<int> runs(chunks, 0);
            std::vector<std::thread::id> ran_on(chunks);
            std::vector<int> worker_of(chunks, -1);
            vx_pool::run_chunks(chunks, [&](long long chunk, int worker) {
                ++runs[static_cast<std::size_t>(chunk)];
                ran_on[static_cast<std::size_t>(chunk)] = std::this_thread::get_id();
                worker_of[static_cast<std::size_t>(chunk)] = worker;
            });
            for (long long c = 0; c < chunks; ++c) {
                const auto k = static_cast<std::size_t>(c);
                ASSERT_EQ(runs[k], 1) << threads << " threads, chunk " << c;
                ASSERT_GE(worker_of[k], 0);
                ASSERT_LT(worker_of[k], threads);
                EXPECT_EQ(worker_of[k] == 0, ran_on[k] == std::this_thread::get_id()) << "worker 0 is the calling thread";
            }
        }
    }
}

TEST(WorkerPool, NThreadsAllowedNThreadsTakeChunks) {
    for (int threads : {1, 2, 3, 8}) {
        vxtest::worker_rendezvous meet(threads);
        std::atomic<long long> ran{0};
        vx_pool::run_chunks(4 * threads, [&](long long, int) { ran.fetch_add(1); });
        EXPECT_EQ(ran.load(), 4 * threads);
        EXPECT_FALSE(meet.timed_out()) << threads;
        EXPECT_EQ(meet.threads_seen(), threads);
    }
}

TEST(WorkerPool, AChunksExceptionComesBackOnTheCallingThreadAfterTheOthers) {
    const threads_chosen chosen(4);
    std::atomic<int> finished{0};
    EXPECT_THROW(vx_pool::run_chunks(40,
                                     [&](long long chunk, int) {
                                         if (chunk == 5) throw std::runtime_error("texel");
                                         finished.fetch_add(1);
                                     }),
                 std::runtime_error);
    EXPECT_EQ(finished.load(), 39);
    // The pool works on afterwards.
    std::atomic<int> ran{0};
    vx_pool::run_chunks(10, [&](long long, int) { ran.fetch_add(1); });
    EXPECT_EQ(ran.load(), 10);
}

TEST(WorkerPool, TheCountFollowsTheCpusAllowedUnlessChosen) {
    vx_pool::worker_threads_set(0);
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(vx_pool::worker_threads(), std::min(CPU_COUNT(&set), vx_pool::max_workers));
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(vx_pool::worker_threads(), 1) << "one CPU allowed: the calling thread alone";
    std::vector<long long> order;
    vx_pool::run_chunks(5, [&](long long chunk, int worker) {
        EXPECT_EQ(worker, 0);
        order.push_back(chunk);
    });
    EXPECT_EQ(order, (std::vector<long long>{0, 1, 2, 3, 4})) << "inline, in order";
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
}

}  // namespace
