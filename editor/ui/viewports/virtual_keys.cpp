#include "ui/viewports/virtual_keys.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <vxplatform/keys.h>

namespace braxel {
namespace {

// The digit row as the kernel numbers it (plus 8): 1 to 9, then 0.
constexpr std::uint32_t kFirstDigitCode = 10, kLastDigitCode = 19;

// Where the window system gives no place on the keyboard: the characters of the digit keys with
// Shift held on the common layout, 1 to 9 and then 0.
constexpr char kShiftedDigits[] = "!@#$%^&*()";

int digit_of_place(std::uint32_t code) {
    if (code < kFirstDigitCode || code > kLastDigitCode) return -1;
    return code == kLastDigitCode ? '0' : static_cast<int>('1' + (code - kFirstDigitCode));
}

int digit_of_shifted(int key) {
    for (int i = 0; kShiftedDigits[i]; ++i)
        if (key == kShiftedDigits[i]) return i == 9 ? '0' : '1' + i;
    return -1;
}

}  // namespace

int virtual_key(int key, bool keypad, std::uint32_t scan_code, bool keyboard_codes) {
    if (keyboard_codes) {
        int digit = digit_of_place(scan_code);
        if (digit >= 0) return digit;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;  // 65..90, as letters are
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;  // 48..57
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
    if (keypad && key == Qt::Key_Plus) return 107;
    if (keypad && key == Qt::Key_Minus) return 109;
    switch (key) {
    case Qt::Key_Shift: return vxp::key_shift;
    case Qt::Key_Control: return vxp::key_control;
    case Qt::Key_Alt: return vxp::key_alt;
    case Qt::Key_Left: return vxp::key_left;
    case Qt::Key_Up: return vxp::key_up;
    case Qt::Key_Right: return vxp::key_right;
    case Qt::Key_Down: return vxp::key_down;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Delete: return 46;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    default: return digit_of_shifted(key);
    }
}

int virtual_key(const QKeyEvent &event) {
    QString platform = QGuiApplication::platformName();
    bool keyboard_codes = platform == "xcb" || platform.startsWith("wayland");
    return virtual_key(event.key(), event.modifiers().testFlag(Qt::KeypadModifier), event.nativeScanCode(),
                       keyboard_codes);
}

}  // namespace braxel
