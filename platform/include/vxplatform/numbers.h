#pragma once
// Numbers as the forms run time reads and shows them, shared by the editor and the controls: the
// numeric test, rounding of halves to even, and the general number format. The decimal separator
// is a parameter, so the same helpers serve the C locale (files, settings) and the user's locale
// (text boxes); nothing here looks at the process locale.
#include <string>
#include <string_view>

#include "vxplatform/api.h"

namespace vxp::numbers {

// Rounds halves to the even neighbour at `decimals` digits after the point (0: a whole number).
// Values that are not finite, or too large to scale, come back unchanged.
VXP_API double round_half_even(double value, int decimals = 0);

enum class parse_result {
    ok,            // `out` holds the number
    not_a_number,  // the text is not a number
    out_of_range,  // a number, but beyond a double's range (`out` is +/- infinity)
};

// Blanks around, a sign, digits with at most one decimal separator, an optional exponent (E or
// D); or &H / &O followed by hexadecimal or octal digits. Only `decimal_separator` counts as the
// point: no group separators, no "nan" or "inf". A magnitude below the smallest double reads as 0.
VXP_API parse_result parse_number(std::string_view text, double &out, std::string_view decimal_separator = ".");

// The run time's numeric test: true for every number, including those beyond a double's range.
VXP_API bool is_numeric(std::string_view text, std::string_view decimal_separator = ".");

// The general number format: at most 15 significant digits, no trailing zeros, exponent notation
// ("1E+31", "1.5E-07") when the decimal exponent is below -4 or above 14; -0 shows as "0".
VXP_API std::string general_number(double value, std::string_view decimal_separator = ".");

}  // namespace vxp::numbers
