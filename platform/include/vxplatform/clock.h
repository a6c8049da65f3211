#pragma once
// The engine's millisecond clock and its sleep. Both go through one clock object so that tests can
// install a fake one: a fake clock's sleep advances its time instead of waiting.
#include <cstdint>

#include "vxplatform/api.h"

namespace vxp {

class VXP_API clock_source {
public:
    virtual ~clock_source() = default;
    virtual std::uint32_t milliseconds() = 0;  // wraps like a 32-bit tick count
    virtual void sleep(std::uint32_t milliseconds) = 0;
};

// Milliseconds since some fixed moment, from a monotonic clock.
VXP_API std::uint32_t tick_count();
VXP_API void sleep_ms(std::uint32_t milliseconds);

// Installs a clock (not owned); nullptr restores the real one. Returns the previous one.
VXP_API clock_source *set_clock(clock_source *clock);

// A clock that only moves when told to, or when someone sleeps on it.
class VXP_API fake_clock : public clock_source {
public:
    explicit fake_clock(std::uint32_t start = 1000) : now_(start) { previous_ = set_clock(this); }
    ~fake_clock() override { set_clock(previous_); }
    fake_clock(const fake_clock &) = delete;
    fake_clock &operator=(const fake_clock &) = delete;

    std::uint32_t milliseconds() override { return now_; }
    void sleep(std::uint32_t ms) override { now_ += ms; slept_ += ms; }
    void advance(std::uint32_t ms) { now_ += ms; }
    std::uint64_t total_slept() const { return slept_; }

private:
    std::uint32_t now_;
    std::uint64_t slept_ = 0;
    clock_source *previous_ = nullptr;
};

}  // namespace vxp
