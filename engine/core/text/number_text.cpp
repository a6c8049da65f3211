// printf's %G without printf. A finite double is m · 2^e with m below 2^53; its digits at a
// precision P are those of |v| · 10^q rounded to an integer, q = P - 1 - X for the decimal exponent
// X. Whenever 0 <= q <= 27, 5^q is below 2^63, so m · 5^q is exact in 128 bits and
// |v| · 10^q = (m · 5^q) · 2^(e + q) is a shift of it: the integer part and the dropped part are
// both exact, and so is the rounding, ties included. Other values (below about 1e-11 or from 1e17
// on, for sixteen digits) and the non-finite ones keep the standard library's exact conversion.
#include "core/text/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

using u128 = unsigned __int128;

constexpr int max_precision = 17;
// The largest power of five below 2^63: m · 5^q then fits in 128 bits for every 53-bit m.
constexpr int max_exact_scale = 27;

constexpr auto powers_of_five = [] {
    std::array<std::uint64_t, max_exact_scale + 1> powers{};
    powers[0] = 1;
    for (int i = 1; i <= max_exact_scale; ++i) powers[i] = powers[i - 1] * 5;
    return powers;
}();

constexpr auto powers_of_ten = [] {
    std::array<std::uint64_t, max_precision + 1> powers{};
    powers[0] = 1;
    for (int i = 1; i <= max_precision; ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

// A positive finite double as mantissa · 2^exponent.
struct binary_form {
    std::uint64_t mantissa;
    int exponent;
};

binary_form binary_form_of(double magnitude) {
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const int biased = static_cast<int>(bits >> 52) & 0x7ff;
    if (biased == 0) return {fraction, -1074};  // below the normal range
    return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// floor(log10(2^e)) for |e| up to 1650: a value of binary exponent e has this decimal exponent
// or the one above.
int decimal_exponent_at_most(int binary_exponent) { return (binary_exponent * 78913) >> 18; }

enum class dropped_part { under_half, half, over_half };

struct scaled_value {
    std::uint64_t integer;
    dropped_part dropped;
};

// The value times 10^scale as its integer part and how the dropped fraction compares with one
// half; false when that is not exact in 128 bits.
bool scale_exactly(binary_form value, int scale, scaled_value &out) {
    if (scale < 0 || scale > max_exact_scale) return false;
    const u128 product = static_cast<u128>(value.mantissa) * powers_of_five[scale];
    const int shift = value.exponent + scale;
    if (shift >= 0) {
        if (shift >= 64 || (product >> (64 - shift)) != 0) return false;
        out = {static_cast<std::uint64_t>(product << shift), dropped_part::under_half};
        return true;
    }
    const int drop = -shift;
    if (drop >= 128) return false;
    const u128 integer = product >> drop;
    if ((integer >> 64) != 0) return false;
    const u128 fraction = product - (integer << drop);
    const u128 half = u128{1} << (drop - 1);
    out.integer = static_cast<std::uint64_t>(integer);
    out.dropped = fraction < half ? dropped_part::under_half
                  : fraction == half ? dropped_part::half
                                     : dropped_part::over_half;
    return true;
}

// A value's significant digits: `digits` has exactly `precision` decimal digits, and `exponent`
// is the one %E writes.
struct decimal_form {
    std::uint64_t digits;
    int exponent;
};

// Rounds to nearest, ties to even, as printf does in the default rounding mode. False when the
// value is out of the exact range.
bool round_to_precision(double magnitude, int precision, decimal_form &out) {
    const binary_form value = binary_form_of(magnitude);
    const int top_bit = value.exponent + 63 - std::countl_zero(value.mantissa);
    int exponent = decimal_exponent_at_most(top_bit);
    scaled_value scaled;
    if (!scale_exactly(value, precision - 1 - exponent, scaled)) return false;
    if (scaled.integer >= powers_of_ten[precision]) {
        ++exponent;
        if (!scale_exactly(value, precision - 1 - exponent, scaled)) return false;
    }
    std::uint64_t digits = scaled.integer;
    if (scaled.dropped == dropped_part::over_half || (scaled.dropped == dropped_part::half && (digits & 1) != 0))
        ++digits;
    // Rounding up through nines reaches the next decade: 9.99…5 becomes 10.
    if (digits == powers_of_ten[precision]) {
        digits = powers_of_ten[precision - 1];
        ++exponent;
    }
    out = {digits, exponent};
    return true;
}

constexpr auto digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

void write_two_digits(char *out, std::uint32_t value) { std::copy_n(&digit_pairs[2 * value], 2, out); }

// Eight digits in two independent halves: no long chain of divisions, one after the other.
void write_eight_digits(char *out, std::uint32_t value) {
    const std::uint32_t high = value / 10000, low = value % 10000;
    write_two_digits(out, high / 100);
    write_two_digits(out + 2, high % 100);
    write_two_digits(out + 4, low / 100);
    write_two_digits(out + 6, low % 100);
}

// The seventeen digits of a value below 10^17, leading zeros included.
struct seventeen_digits {
    char text[max_precision];
};

seventeen_digits digits_of(std::uint64_t value) {
    constexpr std::uint64_t eight = 100000000;
    seventeen_digits digits;
    write_eight_digits(digits.text + 9, static_cast<std::uint32_t>(value % eight));
    value /= eight;
    write_eight_digits(digits.text + 1, static_cast<std::uint32_t>(value % eight));
    digits.text[0] = static_cast<char>('0' + value / eight);
    return digits;
}

// The digits without the trailing zeros %G drops (at least one is kept).
int count_without_trailing_zeros(const char *digits, int count) {
    while (count > 1 && digits[count - 1] == '0') --count;
    return count;
}

char *copy(char *out, const char *from, int count) { return std::copy(from, from + count, out); }

// d.ddd
char *write_with_point_after(char *out, const char *digits, int count, int before_point) {
    out = copy(out, digits, before_point);
    if (count > before_point) {
        *out++ = '.';
        out = copy(out, digits + before_point, count - before_point);
    }
    return out;
}

// 0.000ddd or ddd.ddd (a value of exponent -4 to precision - 1).
char *write_fixed_form(char *out, const char *digits, int count, int exponent) {
    if (exponent >= 0) {
        // Every digit before the point is one of the significant digits: exponent < precision.
        const int whole = exponent + 1;
        if (count < whole) {
            out = copy(out, digits, count);
            return std::fill_n(out, whole - count, '0');
        }
        return write_with_point_after(out, digits, count, whole);
    }
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -exponent - 1, '0');
    return copy(out, digits, count);
}

// d.dddE+XX, with at least two exponent digits.
char *write_exponent_form(char *out, const char *digits, int count, int exponent) {
    out = write_with_point_after(out, digits, count, 1);
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    const int size = exponent < 0 ? -exponent : exponent;
    if (size < 10) *out++ = '0';
    return std::to_chars(out, out + 4, size).ptr;
}

char *write_decimal(char *out, decimal_form value, int precision) {
    const seventeen_digits all = digits_of(value.digits);
    const char *digits = all.text + max_precision - precision;
    const int count = count_without_trailing_zeros(digits, precision);
    if (value.exponent >= -4 && value.exponent < precision) return write_fixed_form(out, digits, count, value.exponent);
    return write_exponent_form(out, digits, count, value.exponent);
}

// The general form with a precision is specified as printf's %g in the C locale: the same digits,
// the same choice of form, the same trimmed zeros; only the letters are small.
char *write_with_standard_library(char *out, double value, int precision) {
    const auto written =
        std::to_chars(out, out + printf_g_room - 1, value, std::chars_format::general, precision);
    for (char *c = out; c < written.ptr; ++c)
        if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
    return written.ptr;
}

}  // namespace

char *write_printf_g(char *out, double value, int precision, positive_sign sign) {
    precision = std::clamp(precision, 1, max_precision);
    const bool negative = std::signbit(value);  // also for -0 and a NaN with its sign bit set
    if (!negative && sign == positive_sign::blank) *out++ = ' ';
    if (!std::isfinite(value)) return write_with_standard_library(out, value, precision);
    if (negative) *out++ = '-';
    const double magnitude = std::fabs(value);
    if (magnitude == 0) {
        *out++ = '0';
        return out;
    }
    decimal_form decimal;
    if (!round_to_precision(magnitude, precision, decimal)) return write_with_standard_library(out, magnitude, precision);
    return write_decimal(out, decimal, precision);
}

void append_printf_g(std::string &out, double value, int precision, positive_sign sign) {
    char text[printf_g_room];
    out.append(text, static_cast<std::size_t>(write_printf_g(text, value, precision, sign) - text));
}
