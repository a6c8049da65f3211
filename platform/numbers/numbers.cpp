/*
 * Reads numbers from text and writes doubles back as text, with the decimal separator supplied by
 * the caller. parse_number trims the text, tries the &H and &O integer forms, then has
 * parse_decimal rewrite the rest into the fixed syntax std::from_chars accepts. is_numeric runs
 * the same parse and keeps just the verdict, so the two agree on what a number is.
 */
#include "vxplatform/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <limits>

namespace vxp::numbers {
namespace {

// Only spaces and tabs go; a line break at either end stays and makes the parse fail.
std::string_view trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

bool parse_radix(std::string_view t, double &out) {
    if (t.size() < 3 || t[0] != '&') return false;
    int base = (t[1] == 'H' || t[1] == 'h') ? 16 : (t[1] == 'O' || t[1] == 'o') ? 8 : 0;
    if (!base) return false;
    std::uint64_t v = 0;
    // from_chars stops at the first character that is no digit of the base, so its end pointer
    // must reach the end of the text: &HFF gives 255, but &O18 stops at the 8 and is refused. A
    // value beyond 64 bits is refused too.
    auto r = std::from_chars(t.data() + 2, t.data() + t.size(), v, base);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
    out = static_cast<double>(v);
    return true;
}

// Rewrites the text into the plain C form from_chars reads ('.' as the point, 'e' for the
// exponent, no leading '+'), or returns false when it is not a decimal number.
bool c_form(std::string_view t, std::string_view sep, std::string &c) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') c += '-';
        ++i;
    }
    std::size_t digits = 0;
    bool point = false;
    // With ',' as separator, 1,5D+3 becomes 1.5e+3. A second separator ends the loop and then
    // fails the final length check; an empty separator allows whole mantissas only.
    while (i < t.size()) {
        if (t[i] >= '0' && t[i] <= '9') {
            c += t[i++];
            ++digits;
        } else if (!point && !sep.empty() && t.substr(i, sep.size()) == sep) {
            c += '.';
            i += sep.size();
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
        c += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) c += t[i++];
        std::size_t exp_digits = 0;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++exp_digits) c += t[i];
        if (!exp_digits) return false;
    }
    return i == t.size();
}

// The decimal exponent of the leading non-zero digit of a number in C form (digits, '.', 'e').
long decimal_exponent(const std::string &c) {
    std::size_t e = c.find('e');
    std::string mantissa = c.substr(0, e);
    long exponent = 0;
    if (e != std::string::npos) {
        std::size_t i = e + 1;
        bool minus = false;
        if (i < c.size() && (c[i] == '+' || c[i] == '-')) minus = c[i++] == '-';
        // The cap keeps a long run of exponent digits from overflowing, even where long has 32
        // bits.
        for (; i < c.size(); ++i) exponent = std::min(exponent * 10 + (c[i] - '0'), 100000000L);
        if (minus) exponent = -exponent;
    }
    std::size_t point = mantissa.find('.');
    if (point == std::string::npos) point = mantissa.size();
    for (std::size_t i = 0; i < mantissa.size(); ++i) {
        if (mantissa[i] < '1' || mantissa[i] > '9') continue;
        // For 0.00123e-2 the point is at 1 and the first non-zero digit at 4, so the position is
        // -3 and the result -5. A leading minus shifts both indexes alike and cancels out.
        long position = i < point ? static_cast<long>(point - i) - 1 : -static_cast<long>(i - point);
        return exponent + position;
    }
    return 0;
}

parse_result parse_decimal(std::string_view t, std::string_view sep, double &out) {
    std::string c;
    if (!c_form(t, sep, c)) return parse_result::not_a_number;
    auto r = std::from_chars(c.data(), c.data() + c.size(), out);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves `out` alone on both overflow and underflow: tell them apart by the
        // sign of the number's decimal exponent.
        bool negative = c[0] == '-';
        if (decimal_exponent(c) >= 0) {
            out = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
            return parse_result::out_of_range;
        }
        // Underflow is accepted as zero with its sign kept: -1e-400 gives -0.0 and ok, whereas
        // -1e400 gives -infinity and out_of_range.
        out = negative ? -0.0 : 0.0;
        return parse_result::ok;
    }
    if (r.ec != std::errc() || r.ptr != c.data() + c.size()) return parse_result::not_a_number;
    return parse_result::ok;
}

}  // namespace

double round_half_even(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    if (decimals == 0) return std::nearbyint(value);  // the default rounding mode is to even
    double scale = std::pow(10.0, decimals);
    // 0.125 to 2 decimals scales to 12.5, whose tie goes to the even 12, giving 0.12. If scaling
    // overflows, the value is returned unrounded.
    double scaled = value * scale;
    if (!std::isfinite(scaled)) return value;
    return std::nearbyint(scaled) / scale;
}

parse_result parse_number(std::string_view text, double &out, std::string_view decimal_separator) {
    std::string_view t = trimmed(text);
    if (t.empty()) return parse_result::not_a_number;
    if (parse_radix(t, out)) return parse_result::ok;
    return parse_decimal(t, decimal_separator, out);
}

bool is_numeric(std::string_view text, std::string_view decimal_separator) {
    double v;
    // A number too large for a double still counts as numeric: 1e400 gives true.
    return parse_number(text, v, decimal_separator) != parse_result::not_a_number;
}

std::string general_number(double value, std::string_view decimal_separator) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    if (value == 0.0) return "0";
    char buf[64];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives 0.3, and 1e20 gives
    // 1E+20.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string out;
    for (const char *p = buf; p != r.ptr; ++p) {
        if (*p == '.') out += decimal_separator;
        else if (*p == 'e') out += 'E';
        else out += *p;
    }
    return out;
}

}  // namespace vxp::numbers
