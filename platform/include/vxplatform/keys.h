#pragma once
// Key states, fed by the host (the editor forwards its key events); empty when headless.
#include "vxplatform/api.h"

namespace vxp {

// The virtual key numbers the engine asks about. They are fixed: the host translates its own key
// codes into them, and the numbers are stored in settings and compared by callers.
constexpr int key_shift = 0x10;
constexpr int key_control = 0x11;
constexpr int key_alt = 0x12;
constexpr int key_left = 0x25;
constexpr int key_up = 0x26;
constexpr int key_right = 0x27;
constexpr int key_down = 0x28;

// The host reports a key going down or up. Keys are 0..255; others are ignored.
VXP_API void set_key_down(int key, bool down);
// Releases every key.
VXP_API void clear_keys();
// Bit 0x8000: the key is down now; bit 0x0001: it went down since the previous query of this key.
VXP_API short async_key_state(int key);

}  // namespace vxp
