#include "vxplatform/clock.h"

#include <time.h>

#include <chrono>
#include <thread>

#include "vxplatform/counter_clock.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace vxp {
namespace {

std::uint64_t monotonic_nanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

#if defined(__x86_64__)
// The time-stamp counter, used only where it runs at one constant rate whatever the processor's
// power state (the invariant counter).
struct time_stamp_source {
    static std::uint64_t counter() { return __rdtsc(); }
    static std::uint64_t nanoseconds() { return monotonic_nanoseconds(); }
};

__attribute__((noinline, cold)) bool has_invariant_counter() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(0x80000000u, &a, &b, &c, &d) || a < 0x80000007u) return false;
    __get_cpuid(0x80000007u, &a, &b, &c, &d);
    return (d >> 8) & 1u;
}

// Some virtual machines trap the counter's instruction, which makes it dearer than the clock
// itself: it is used only when a batch of counter reads takes less time than a batch of clock
// reads.
__attribute__((noinline, cold)) bool counter_is_cheaper() {
    constexpr int reads = 64;
    std::uint64_t best_counter = ~std::uint64_t{0}, best_clock = ~std::uint64_t{0};
    for (int trial = 0; trial < 3; ++trial) {
        std::uint64_t sink = 0;
        std::uint64_t start = monotonic_nanoseconds();
        for (int i = 0; i < reads; ++i) sink += time_stamp_source::counter();
        std::uint64_t middle = monotonic_nanoseconds();
        for (int i = 0; i < reads; ++i) sink += monotonic_nanoseconds();
        std::uint64_t end = monotonic_nanoseconds();
        asm volatile("" : : "r"(sink));
        if (middle - start < best_counter) best_counter = middle - start;
        if (end - middle < best_clock) best_clock = end - middle;
    }
    return best_counter < best_clock;
}

counter_millisecond_clock<time_stamp_source> counter_clock;

bool use_counter() {
    static const bool chosen = has_invariant_counter() && counter_is_cheaper();
    return chosen;
}
#endif

__attribute__((noinline)) std::uint32_t monotonic_milliseconds() {
    return static_cast<std::uint32_t>(monotonic_nanoseconds() / 1000000u);
}

// Called around every polygon the engine fills: the path through the counter saves no registers
// (what it rarely needs, the choice of clock and the monotonic clock, stays out of line).
std::uint32_t real_milliseconds() {
#if defined(__x86_64__)
    if (use_counter()) return counter_clock.milliseconds();
#endif
    return monotonic_milliseconds();
}

class steady_clock_source final : public clock_source {
public:
    std::uint32_t milliseconds() override { return real_milliseconds(); }
    void sleep(std::uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

steady_clock_source real_clock;
clock_source *current = &real_clock;

}  // namespace

std::uint32_t tick_count() { return current == &real_clock ? real_milliseconds() : current->milliseconds(); }
void sleep_ms(std::uint32_t ms) { current->sleep(ms); }

clock_source *set_clock(clock_source *clock) {
    clock_source *previous = current == &real_clock ? nullptr : current;
    current = clock ? clock : &real_clock;
    return previous;
}

}  // namespace vxp
