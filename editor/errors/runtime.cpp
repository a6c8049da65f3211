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

bool parse_radix(const std::string &t, double &out) {
    if (t.size() < 3 || t[0] != '&') return false;
    int base = (t[1] == 'H' || t[1] == 'h') ? 16 : (t[1] == 'O' || t[1] == 'o') ? 8 : 0;
    if (!base) return false;
    std::uint64_t v = 0;
    auto r = std::from_chars(t.data() + 2, t.data() + t.size(), v, base);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
    out = static_cast<double>(v);
    return true;
}

// Sign, digits with at most one point (at least one digit), optional exponent with digits.
bool parse_decimal(const std::string &t, double &out) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') ++digits;
        else if (t[i] == '.' && !point) point = true;
        else break;
    }
    if (!digits) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++exp_digits;
        if (!exp_digits) return false;
    }
    if (i != t.size()) return false;
    std::string c = t;
    for (char &ch : c)
        if (ch == 'd' || ch == 'D') ch = 'e';
    const char *b = c.data();
    if (*b == '+') ++b;
    auto r = std::from_chars(b, c.data() + c.size(), out);
    if (r.ec == std::errc::result_out_of_range) {
        out = std::numeric_limits<double>::infinity();
        return true;
    }
    return r.ec == std::errc() && r.ptr == c.data() + c.size();
}

bool parse_number(const std::string &text, double &out) {
    std::string t = trimmed(text);
    if (t.empty()) return false;
    return parse_radix(t, out) || parse_decimal(t, out);
}

}  // namespace

void raise_subscript() { raise_error(err::subscript); }

double checked_divide(double a, double b) {
    if (b == 0.0) raise_error(a == 0.0 ? err::overflow : err::division_by_zero);
    double r = a / b;
    if (!std::isfinite(r)) raise_error(err::overflow);
    return r;
}

std::int32_t integer_divide(std::int32_t a, std::int32_t b) {
    if (b == 0) raise_error(err::division_by_zero);
    if (a == std::numeric_limits<std::int32_t>::min() && b == -1) raise_error(err::overflow);
    return a / b;
}

double round_half_even(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    if (decimals == 0) return std::nearbyint(value);  // the default rounding mode is to even
    double scale = std::pow(10.0, decimals);
    double scaled = value * scale;
    if (!std::isfinite(scaled)) return value;
    return std::nearbyint(scaled) / scale;
}

std::int32_t to_long(double value) {
    double r = round_half_even(value);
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
    if (!(r >= 0.0 && r <= 255.0)) raise_error(err::overflow);
    return static_cast<std::uint8_t>(r);
}

bool is_numeric(const std::string &text) {
    double v;
    return parse_number(text, v);
}

double text_to_double(const std::string &text) {
    double v;
    if (!parse_number(text, v)) raise_error(err::type_mismatch);
    if (!std::isfinite(v)) raise_error(err::overflow);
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
    return std::string(buf, r.ptr);
}

std::string single_text(float value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

int twips_to_pixels(double twips, double dpr) {
    return to_long(twips * dpr / 15.0);
}

double pixels_to_twips(int pixels, double dpr) { return pixels * 15.0 / dpr; }

}  // namespace braxel
