// The key table is fed by key, not by character: a digit key held with Shift is still the digit,
// whatever the layout prints on it, and the keys the shortcuts read have their numbers.
#include <gtest/gtest.h>

#include <Qt>

#include "ui/viewports/virtual_keys.h"

namespace braxel {
namespace {

// Runs virtual_key over a table of keys and compares the number it returns. A digit key that
// arrives as another character is recognised by that character on the common layout, or by its
// place on the keyboard when the scan codes can be relied on for that.
TEST(VirtualKeysTest, KeysAreKnownByTheKeyNotByItsCharacter) {
    struct Case {
        const char *what;
        int qt_key;
        // Tells equal keys apart: plus is 107 on the pad and -1 outside it.
        bool keypad;
        std::uint32_t scan_code;
        // Says whether scan_code numbers a place. The section sign with code 12 gives '3' when it
        // is set and -1 when it is not.
        bool keyboard_codes;
        // Digits and letters have their own character code, with letters as capitals; -1 means the
        // key has no number.
        int expected;
    };
    // By place, 11 is '2', 12 is '3' and 19 is '0', while 54 lies outside the digit row and leaves
    // the key as it came.
    const Case cases[] = {
        {"Shift+1 on the common layout", Qt::Key_Exclam, false, 0, false, '1'},
        {"Shift+2 on the common layout", Qt::Key_At, false, 0, false, '2'},
        {"Shift+3 on the common layout", Qt::Key_NumberSign, false, 0, false, '3'},
        {"Shift+0 on the common layout", Qt::Key_ParenRight, false, 0, false, '0'},
        {"Shift+3 printing a section sign, by its place", Qt::Key_section, false, 12, true, '3'},
        {"Shift+2 printing a quote, by its place", Qt::Key_QuoteDbl, false, 11, true, '2'},
        {"the 0 key by its place", Qt::Key_Agrave, false, 19, true, '0'},
        {"a place outside the digit row keeps the key", Qt::Key_C, false, 54, true, 'C'},
        {"a scan code the window system does not number by place", Qt::Key_section, false, 12, false, -1},
        {"a plain digit", Qt::Key_1, false, 0, false, '1'},
        {"a letter with Shift", Qt::Key_C, false, 0, false, 'C'},
        {"Shift", Qt::Key_Shift, false, 0, false, 16},
        {"F2", Qt::Key_F2, false, 0, false, 113},
        {"Delete", Qt::Key_Delete, false, 0, false, 46},
        {"Backspace", Qt::Key_Backspace, false, 0, false, 8},
        {"Escape", Qt::Key_Escape, false, 0, false, 27},
        {"the pad's plus", Qt::Key_Plus, true, 0, false, 107},
        {"the pad's minus", Qt::Key_Minus, true, 0, false, 109},
        {"a plus outside the pad", Qt::Key_Plus, false, 0, false, -1},
        {"Page Up", Qt::Key_PageUp, false, 0, false, 33},
        {"Page Down", Qt::Key_PageDown, false, 0, false, 34},
    };
    for (const Case &c : cases)
        EXPECT_EQ(virtual_key(c.qt_key, c.keypad, c.scan_code, c.keyboard_codes), c.expected) << c.what;
}

}  // namespace
}  // namespace braxel
