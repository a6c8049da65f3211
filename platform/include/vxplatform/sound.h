#pragma once
// Beeps. The engine beeps on errors; here a beep is counted and handed to an optional handler
// (a host may play it); headless it makes no sound.
#include <cstdint>
#include <functional>

#include "vxplatform/api.h"

namespace vxp {

struct beep_counts {
    std::uint64_t tones = 0;          // tones of a given frequency and length
    std::uint64_t default_beeps = 0;  // the system's default beep
};

// A tone of `frequency` Hz for `milliseconds`.
VXP_API void beep_tone(int frequency, int milliseconds);
// The system's default beep.
VXP_API void beep_default();

VXP_API beep_counts get_beep_counts();
VXP_API void reset_beep_counts();

// Called for every beep: frequency and length, or (0, 0) for the default beep.
using beep_handler = std::function<void(int frequency, int milliseconds)>;
VXP_API void set_beep_handler(beep_handler handler);

}  // namespace vxp
