/*
 * Sounds both beeps straight through the platform layer, whatever the speaker mode.
 */
#include "core/log/beep.h"

#include "vxplatform/sound.h"

void jbeep(int frequency, int milliseconds) {
    vxp::beep_tone(frequency, milliseconds);
    vxp::beep_default();
}
