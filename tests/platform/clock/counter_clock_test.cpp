#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "vxplatform/clock.h"
#include "vxplatform/counter_clock.h"

namespace {

// A simulated machine: true time in nanoseconds moves forward by what each read costs, a counter
// runs at `rate` ticks per nanosecond from `offset`, and the monotonic clock tells the true time
// in the middle of its read. Tests change the counter's offset (a jump).
struct simulated {
    static inline double true_ns = 0;
    static inline double rate = 2.1;
    static inline double offset = 0;
    static inline int clock_reads = 0;

    static void reset(double start_ns) {
        true_ns = start_ns;
        rate = 2.1;
        offset = 0;
        clock_reads = 0;
    }
    static std::uint64_t counter() {
        true_ns += 20;
        return static_cast<std::uint64_t>(offset + true_ns * rate);
    }
    // A new rate from now on, the counter going on from its present value.
    static void change_rate(double factor) {
        const double value = offset + true_ns * rate;
        rate *= factor;
        offset = value - true_ns * rate;
    }
    static std::uint64_t nanoseconds() {
        ++clock_reads;
        true_ns += 50;
        const double now = true_ns;
        true_ns += 50;
        return static_cast<std::uint64_t>(now);
    }
};

using test_clock = vxp::counter_millisecond_clock<simulated>;

// Calls the clock `calls` times with random gaps below `gap_ns`. Each answer must be the true
// millisecond at some moment of its call, or at most `lag` milliseconds before it, and never less
// than the answer before it. Gives the number of monotonic clock reads.
int expect_exact_answers(test_clock &clock, std::mt19937 &random, int calls, int gap_ns, std::uint32_t lag = 0) {
    const int reads_before = simulated::clock_reads;
    std::uniform_int_distribution<int> gap(0, gap_ns);
    std::uint32_t previous = 0;
    for (int i = 0; i < calls; ++i) {
        const auto first = static_cast<std::uint32_t>(simulated::true_ns / 1e6);
        const std::uint32_t answer = clock.milliseconds();
        const auto last = static_cast<std::uint32_t>(simulated::true_ns / 1e6);
        if (answer + lag < first || answer > last || answer < previous) {
            ADD_FAILURE() << "call " << i << " answered " << answer << " during " << first << ".." << last
                          << " after " << previous;
            break;
        }
        previous = answer;
        simulated::true_ns += gap(random);
    }
    return simulated::clock_reads - reads_before;
}

TEST(CounterClock, FrequentCallsRarelyReadTheClockAndStayExact) {
    simulated::reset(5e9 + 123456);
    test_clock clock;
    std::mt19937 random(7);
    // About 40 ms of calls every few hundred nanoseconds, as the profiler makes them.
    const int calls = 200000;
    EXPECT_LT(expect_exact_answers(clock, random, calls, 400), calls / 50);
}

TEST(CounterClock, ReadsTheClockForEveryCallUntilTheRateIsMeasuredTwice) {
    simulated::reset(1e9);
    test_clock clock;
    for (int i = 0; i < 20; ++i) clock.milliseconds();  // all within 0.1 ms: no rate measured yet
    EXPECT_EQ(simulated::clock_reads, 20);
}

// A counter that jumps ahead, or back by more than the time since its window began, is caught at
// once. One that jumps back a little, or changes its rate, can hold a millisecond past its end
// until the rate is measured again, never by a whole millisecond and never going back.
TEST(CounterClock, CounterFaultsCostAtMostAMillisecondAndNeverGoBack) {
    struct fault {
        const char *what;
        void (*apply)();
        std::uint32_t lag;
    };
    const fault faults[] = {
        {"jumps back by a second", [] { simulated::offset -= 2.1e9; }, 0},
        {"jumps forward by a second", [] { simulated::offset += 2.1e9; }, 0},
        {"jumps back by a fraction of a millisecond", [] { simulated::offset -= 1e5; }, 1},
        {"halves its rate", [] { simulated::change_rate(0.5); }, 1},
        {"doubles its rate", [] { simulated::change_rate(2); }, 0},
    };
    for (const fault &f : faults) {
        SCOPED_TRACE(f.what);
        simulated::reset(3e9);
        simulated::offset = 4e12;
        test_clock clock;
        std::mt19937 random(11);
        const int calls = 20000;
        expect_exact_answers(clock, random, calls, 400);
        f.apply();
        expect_exact_answers(clock, random, calls, 400, f.lag);
        // Measured again, the clock is exact.
        EXPECT_LT(expect_exact_answers(clock, random, calls, 400), calls / 50);
    }
}

TEST(CounterClock, CallsFarApartAreExact) {
    simulated::reset(2e9);
    test_clock clock;
    std::mt19937 random(3);
    expect_exact_answers(clock, random, 2000, 3000000);
}

// The engine's clock against the system's monotonic clock, from several threads at once.
TEST(Clock, RealClockAnswersTheMonotonicMillisecondOfTheCall) {
    auto monotonic_ms = [] {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + now.tv_nsec) /
                                          1000000u);
    };
    auto check = [&](int *failures) {
        std::uint32_t previous = 0;
        for (int i = 0; i < 300000; ++i) {
            const std::uint32_t first = monotonic_ms();
            const std::uint32_t answer = vxp::tick_count();
            const std::uint32_t last = monotonic_ms();
            if (answer < first || answer > last || answer < previous) ++*failures;
            previous = answer;
        }
    };
    std::vector<int> failures(3, 0);
    std::vector<std::thread> threads;
    for (int &f : failures) threads.emplace_back(check, &f);
    for (std::thread &t : threads) t.join();
    for (int f : failures) EXPECT_EQ(f, 0);
}

}  // namespace
