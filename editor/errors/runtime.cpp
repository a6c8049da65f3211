/*
 * Arithmetic and conversions that raise numbered run-time errors where plain C++ would wrap, give
 * infinity or be undefined. Text goes through text_to_double, and the whole-number conversions
 * round first and check the range afterwards, so a value is judged by its rounded form.
 */
#include "errors/runtime.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "errors/run_error.h"

namespace braxel {
namespace {

std::string trimmed(const std::string &text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    return text.substr(b, e - b);
}

}  // namespace

void raise_subscript() { raise_error(err::subscript); }

double checked_divide(double a, double b) {
    // 0/0 raises 6 and any other numerator over zero raises 11.
    if (b == 0.0) raise_error(a == 0.0 ? err::overflow : err::division_by_zero);
    double r = a / b;
    if (!std::isfinite(r)) raise_error(err::overflow);
    return r;
}

std::int32_t integer_divide(std::int32_t a, std::int32_t b) {
    if (b == 0) raise_error(err::division_by_zero);
    // The one quotient that does not fit: -2147483648 / -1 would be 2147483648, which is undefined
    // in C++.
    if (a == std::numeric_limits<std::int32_t>::min() && b == -1) raise_error(err::overflow);
    return a / b;
}

std::int32_t to_long(double value) {
    double r = round_half_even(value);
    // The negated test also rejects NaN, for which both comparisons are false. 2147483647.5 rounds
    // to 2147483648 and raises 6, while -2147483648.5 rounds to the even -2147483648 and passes.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) raise_error(err::overflow);
    return static_cast<std::int32_t>(r);
}

std::int16_t to_integer(double value) {
    double r = round_half_even(value);
    if (!(r >= -32768.0 && r <= 32767.0)) raise_error(err::overflow);
    return static_cast<std::int16_t>(r);
}

std::uint8_t to_byte(double value) {
    double r = round_half_even(value);
    // 254.5 rounds to 254 and passes; 255.5 rounds to 256 and raises 6. -0.5 becomes zero.
    if (!(r >= 0.0 && r <= 255.0)) raise_error(err::overflow);
    return static_cast<std::uint8_t>(r);
}

double text_to_double(const std::string &text) {
    double v = 0;
    vxp::numbers::parse_result r = vxp::numbers::parse_number(text, v);
    if (r == vxp::numbers::parse_result::not_a_number) raise_error(err::type_mismatch);
    if (r == vxp::numbers::parse_result::out_of_range) raise_error(err::overflow);
    return v;
}

std::int32_t text_to_long(const std::string &text) { return to_long(text_to_double(text)); }

bool text_to_bool(const std::string &text) {
    std::string t = trimmed(text);
    std::string lower;
    for (char c : t) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true") return true;
    if (lower == "false") return false;
    return text_to_double(t) != 0.0;
}

std::string number_text(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminator, so the end comes from r.ptr.
    return std::string(buf, r.ptr);
}

std::string single_text(float value) {
    char buf[64];
    // Stays in float on purpose: 0.1f gives "0.1", but widened to double it would give
    // "0.10000000149011612".
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

int twips_to_pixels(double twips, double dpr) {
    // Halves go to the even pixel: at a ratio of 1, 37.5 twips are 2.5 pixels and give 2.
    return to_long(twips * dpr / 15.0);
}

double pixels_to_twips(int pixels, double dpr) { return pixels * 15.0 / dpr; }

}  // namespace braxel
