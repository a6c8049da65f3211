/*
 * Counts the tones and default beeps asked for and passes each to the handler, if one is set; a
 * default beep arrives as 0, 0.
 */
#include "vxplatform/sound.h"

namespace vxp {
namespace {
beep_counts counts;
beep_handler handler;
}  // namespace

void beep_tone(int frequency, int milliseconds) {
    ++counts.tones;
    if (handler) handler(frequency, milliseconds);
}

void beep_default() {
    ++counts.default_beeps;
    if (handler) handler(0, 0);
}

beep_counts get_beep_counts() { return counts; }
void reset_beep_counts() { counts = {}; }
void set_beep_handler(beep_handler h) { handler = std::move(h); }

}  // namespace vxp
