/*
 * Forwards the engine's beep and clock calls to the platform layer; the chosen tone is requested
 * before the default beep.
 */
#include "core/system/system_helpers.h"

#include "core/log/report.h"
#include "vxplatform/clock.h"
#include "vxplatform/sound.h"

void jbeep(int frequency, int milliseconds) {
    if (frequency < 37 || frequency > 32767) reportf("jbeep: frequency out of range\n");
    vxp::beep_tone(frequency, milliseconds);
    vxp::beep_default();
}

std::uint32_t get_tick_count() { return vxp::tick_count(); }
