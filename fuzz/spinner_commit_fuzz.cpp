// The spin box's commit path fed any text, in a locale with '.' and one with ',' as the decimal
// separator: it may refuse the text but never crash, and the value stays a finite number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "spinner/spinner_logic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    for (const char *separator : {".", ","}) {
        twirlex::SpinnerLogic spin;
        spin.InitProperties();
        spin.set_decimal_separator(separator);
        spin.Text_Edited(text);
        spin.Text_KeyPress(13);
        spin.Text_LostFocus();
        if (!std::isfinite(spin.Value())) std::abort();
    }
    return 0;
}
