#pragma once
// The window system's keys as the virtual key numbers the key table holds. A key is known by the
// key itself, not by the character the layout gives it: with Shift held the digit key 1 is still
// key 49, though the event carries '!' (or '"', or whatever the layout puts there).
#include <cstdint>

class QKeyEvent;

namespace braxel {

// -1 for a key the table does not hold. `scan_code` is the event's native scan code, read as the
// key's place on the keyboard when `keyboard_codes` says the window system numbers keys that way
// (X11 and Wayland: the kernel's key numbers plus 8).
int virtual_key(int qt_key, bool keypad, std::uint32_t scan_code, bool keyboard_codes);
// The same for an event of this process's window system.
int virtual_key(const QKeyEvent &event);

}  // namespace braxel
