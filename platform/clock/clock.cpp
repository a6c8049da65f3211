#include "vxplatform/clock.h"

#include <chrono>
#include <thread>

namespace vxp {
namespace {

class steady_clock_source final : public clock_source {
public:
    std::uint32_t milliseconds() override {
        using namespace std::chrono;
        return static_cast<std::uint32_t>(
            duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void sleep(std::uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

steady_clock_source real_clock;
clock_source *current = &real_clock;

}  // namespace

std::uint32_t tick_count() { return current->milliseconds(); }
void sleep_ms(std::uint32_t ms) { current->sleep(ms); }

clock_source *set_clock(clock_source *clock) {
    clock_source *previous = current == &real_clock ? nullptr : current;
    current = clock ? clock : &real_clock;
    return previous;
}

}  // namespace vxp
