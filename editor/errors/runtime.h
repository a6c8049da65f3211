#pragma once
// The run time's arithmetic and conversions, raising the run-time errors the editor's procedures
// expect instead of wrapping or crashing: division by zero (11), overflow (6), a subscript out of
// range (9), type mismatch (13).
// Numbers are read and written in the C locale whatever the process locale.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vxplatform/numbers.h"

namespace braxel {

// Raises 9 "Subscript out of range".
[[noreturn]] void raise_subscript();

double checked_divide(double numerator, double denominator);    // 11 on a zero divisor, 6 when not finite
std::int32_t integer_divide(std::int32_t a, std::int32_t b);    // truncating; 11 on zero, 6 on overflow

// Element `index` of an array whose first index is `lower`; 9 "Subscript out of range" outside it.
template <class Container>
auto &element(Container &items, long index, long lower = 0) {
    long at = index - lower;
    if (at < 0 || static_cast<unsigned long>(at) >= items.size()) raise_subscript();
    return items[static_cast<std::size_t>(at)];
}

// Rounds halves to the even neighbour, as every conversion to a whole number does.
using vxp::numbers::round_half_even;

std::int32_t to_long(double value);    // 32-bit signed; 6 outside its range
std::int16_t to_integer(double value); // 16-bit signed; 6 outside its range
std::uint8_t to_byte(double value);    // 0..255; 6 outside

// The numeric test (C locale): blanks around, a sign, digits with one decimal point, an exponent;
// or &H / &O followed by hexadecimal or octal digits.
using vxp::numbers::is_numeric;
// Text to number; 13 when the text is not numeric, 6 when it does not fit.
double text_to_double(const std::string &text);
std::int32_t text_to_long(const std::string &text);
// "True"/"False" (any case) or a number (non-zero is True); 13 otherwise.
bool text_to_bool(const std::string &text);

// Shortest C-locale text that reads back as the same value ("2", "0.5", "1e+20").
std::string number_text(double value);
// The same for a single-precision value, as window rectangles are stored.
std::string single_text(float value);

// Twips (1/1440 inch) and pixels: 15 twips per pixel at a device pixel ratio of 1.
int twips_to_pixels(double twips, double device_pixel_ratio = 1.0);
double pixels_to_twips(int pixels, double device_pixel_ratio = 1.0);

}  // namespace braxel
