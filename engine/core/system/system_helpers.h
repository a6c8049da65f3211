#pragma once
// The engine's beep and clock.
#include <cstdint>

// Sounds a tone of `frequency` Hz for `milliseconds`, then the default beep. A frequency outside
// 37..32767 is reported (and sounded all the same).
void jbeep(int frequency, int milliseconds);
// The engine's clock: milliseconds, wrapping like a 32-bit tick count.
std::uint32_t get_tick_count();
