/*
 * Tracks 256 key codes in two tables: whether each is down, and whether it has gone down since it
 * was last polled.
 */
#include "vxplatform/keys.h"

#include <array>

namespace vxp {
namespace {
std::array<bool, 256> down{};
std::array<bool, 256> pressed{};
bool valid(int key) { return key >= 0 && key < 256; }
}  // namespace

void set_key_down(int key, bool is_down) {
    if (!valid(key)) return;
    // Only a change from up to down counts, so repeats while held add no press.
    if (is_down && !down[key]) pressed[key] = true;
    down[key] = is_down;
}

void clear_keys() {
    down.fill(false);
    pressed.fill(false);
}

short async_key_state(int key) {
    if (!valid(key)) return 0;
    short state = down[key] ? static_cast<short>(0x8000) : 0;
    if (pressed[key]) state |= 1;
    pressed[key] = false;
    return state;
}

}  // namespace vxp
