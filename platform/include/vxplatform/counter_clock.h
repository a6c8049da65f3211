#pragma once
// A millisecond clock read through a cheap counter.
//
// Reading the system's monotonic clock costs about 100 ns on a virtual machine, and the engine's
// profiler reads the time twice around every polygon it fills. A counter such as the processor's
// time-stamp counter is cheaper to read but says nothing by itself about milliseconds. So after
// each read of the monotonic clock this clock works out, from the counter's measured rate, the
// counter value before which the millisecond just read cannot have ended; until the counter
// reaches it, the clock answers that millisecond from the counter alone. Every answer is therefore
// the monotonic clock's millisecond at some moment of the call, never one that has already ended,
// and the monotonic clock is read about once a millisecond however often the time is asked.
//
// The counter must run at one constant rate (the invariant time-stamp counter does, whatever the
// processor's power state); it may jump. The rate is trusted only once two measurements of it,
// each over at least a quarter of a millisecond, agree within 1/64, and the window is cut short by
// twice that. A measurement that disagrees (the counter jumped or went back) withdraws the trust
// until two agree again, and a counter value outside the window (earlier or later) reads the
// monotonic clock.
//
// Source supplies `static std::uint64_t counter()` and `static std::uint64_t nanoseconds()` (the
// monotonic clock). Threads may share one clock: its window is published under a sequence count,
// and a thread that finds another one updating it answers from its own read of the monotonic clock.
#include <atomic>
#include <cstdint>

namespace vxp {

template <class Source>
class counter_millisecond_clock {
public:
    std::uint32_t milliseconds() {
        const std::uint32_t sequence = sequence_.load(std::memory_order_acquire);
        const std::uint64_t now = Source::counter();
        const std::uint64_t from = from_.load(std::memory_order_relaxed);
        const std::uint64_t until = until_.load(std::memory_order_relaxed);
        const std::uint32_t ms = ms_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        // Unsigned differences: a counter before the window's start lands far past its length.
        if (!(sequence & 1) && sequence_.load(std::memory_order_relaxed) == sequence && now - from < until - from)
            return ms;
        return read_monotonic();
    }

private:
    static constexpr std::uint64_t ns_per_ms = 1000000;
    static constexpr std::uint64_t shortest_calibration_ns = 250000;

    // Out of line: inlined, its registers would be saved and restored on every read of the window.
    __attribute__((noinline, cold)) std::uint32_t read_monotonic() {
        const std::uint64_t before = Source::counter();
        const std::uint64_t ns = Source::nanoseconds();
        const std::uint64_t after = Source::counter();
        const auto ms = static_cast<std::uint32_t>(ns / ns_per_ms);
        std::uint32_t sequence = sequence_.load(std::memory_order_relaxed);
        if ((sequence & 1) ||
            !sequence_.compare_exchange_strong(sequence, sequence + 1, std::memory_order_acquire,
                                               std::memory_order_relaxed))
            return ms;  // another thread is publishing a window
        std::atomic_thread_fence(std::memory_order_release);
        calibrate(before, after, ns);
        std::uint64_t from = 0, until = 0;
        // The read happened at a counter value at or after `before`; the millisecond ends the
        // remaining nanoseconds later. A read that took long (the thread was preempted) is of
        // no use: at `after` the millisecond may be nearly over.
        if (trusted_ && after >= before && static_cast<double>(after - before) < rate_ * (ns_per_ms / 16)) {
            const double remaining = static_cast<double>((ns / ns_per_ms + 1) * ns_per_ms - ns);
            const double ticks = remaining * rate_ * (1.0 - 1.0 / 32);
            if (before + static_cast<std::uint64_t>(ticks) > after) {
                from = after;
                until = before + static_cast<std::uint64_t>(ticks);
            }
        }
        from_.store(from, std::memory_order_relaxed);
        until_.store(until, std::memory_order_relaxed);
        ms_.store(ms, std::memory_order_relaxed);
        sequence_.store(sequence + 2, std::memory_order_release);
        return ms;
    }

    // Measures the counter's rate against the monotonic clock between an earlier read and this
    // one, each placed at the middle of its counter bracket.
    void calibrate(std::uint64_t before, std::uint64_t after, std::uint64_t ns) {
        if (after < before) {  // the counter went back within the read
            trusted_ = false;
            have_earlier_ = false;
            return;
        }
        const double middle = static_cast<double>(before) + static_cast<double>(after - before) / 2;
        const double width = static_cast<double>(after - before);
        if (!have_earlier_ || ns < earlier_ns_) {
            keep_earlier(middle, width, ns);
            return;
        }
        const std::uint64_t elapsed = ns - earlier_ns_;
        if (elapsed < shortest_calibration_ns) return;  // keep the earlier read: the span grows
        const double span = middle - earlier_middle_;
        // The brackets' widths bound the error of the span: it must be small beside the span.
        if (span > 0 && (width + earlier_width_) * 256 <= span) {
            const double rate = span / static_cast<double>(elapsed);
            const double difference = rate > rate_ ? rate - rate_ : rate_ - rate;
            trusted_ = rate_ > 0 && difference * 64 <= rate_;
            rate_ = rate;
        } else if (span <= 0) {
            trusted_ = false;
            rate_ = 0;
        }
        keep_earlier(middle, width, ns);
    }

    void keep_earlier(double middle, double width, std::uint64_t ns) {
        earlier_middle_ = middle;
        earlier_width_ = width;
        earlier_ns_ = ns;
        have_earlier_ = true;
    }

    // The published window: counter values in [from, until) still lie in millisecond `ms`.
    std::atomic<std::uint32_t> sequence_{0};  // odd while a thread writes the window
    std::atomic<std::uint64_t> from_{0}, until_{0};
    std::atomic<std::uint32_t> ms_{0};
    // Calibration, touched only by the thread holding the odd sequence count.
    double rate_ = 0;  // counter ticks per nanosecond
    bool trusted_ = false;
    bool have_earlier_ = false;
    double earlier_middle_ = 0, earlier_width_ = 0;
    std::uint64_t earlier_ns_ = 0;
};

}  // namespace vxp
