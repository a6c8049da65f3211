#pragma once
// A platform clock that moves 60 ms each time it is read: every report the engine's progress
// throttle and a dialog's dispatch of events see has its interval behind it.
#include <cstdint>

#include <vxplatform/clock.h>

namespace braxel::test {

class SteppingClock : public vxp::clock_source {
public:
    SteppingClock() { previous_ = vxp::set_clock(this); }
    ~SteppingClock() override { vxp::set_clock(previous_); }
    SteppingClock(const SteppingClock &) = delete;
    SteppingClock &operator=(const SteppingClock &) = delete;
    std::uint32_t milliseconds() override { return now_ += 60; }
    void sleep(std::uint32_t ms) override { now_ += ms; }

private:
    std::uint32_t now_ = 1000;
    vxp::clock_source *previous_ = nullptr;
};

}  // namespace braxel::test
