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
#include <cstring>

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
    u128 fraction;  // the part below the integer, in units of 2^-128
};

dropped_part compared_with_half(u128 fraction) {
    const u128 half = u128{1} << 127;
    return fraction < half ? dropped_part::under_half : fraction == half ? dropped_part::half : dropped_part::over_half;
}

// The value times 10^scale, split at the point; false when that is not exact in 128 bits.
bool scale_exactly(binary_form value, int scale, scaled_value &out) {
    if (scale < 0 || scale > max_exact_scale) return false;
    const u128 product = static_cast<u128>(value.mantissa) * powers_of_five[scale];
    const int shift = value.exponent + scale;
    if (shift >= 0) {
        if (shift >= 64 || (product >> (64 - shift)) != 0) return false;
        out = {static_cast<std::uint64_t>(product << shift), 0};
        return true;
    }
    const int drop = -shift;
    if (drop >= 128) return false;
    const u128 integer = product >> drop;
    if ((integer >> 64) != 0) return false;
    out = {static_cast<std::uint64_t>(integer), product << (128 - drop)};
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
    std::uint64_t digits = scaled.integer;
    dropped_part dropped = compared_with_half(scaled.fraction);
    // One digit too many: the exponent was one above the estimate. The last digit joins the
    // dropped part, which then is (digit + fraction) / 10.
    if (digits >= powers_of_ten[precision]) {
        ++exponent;
        const std::uint64_t last = digits % 10;
        digits /= 10;
        dropped = last < 5                         ? dropped_part::under_half
                  : last > 5 || scaled.fraction != 0 ? dropped_part::over_half
                                                     : dropped_part::half;
    }
    if (dropped == dropped_part::over_half || (dropped == dropped_part::half && (digits & 1) != 0)) ++digits;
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

void write_two_digits(char *out, std::uint32_t value) { std::memcpy(out, &digit_pairs[2 * value], 2); }

// Eight digits in two independent halves: no long chain of divisions, one after the other.
void write_eight_digits(char *out, std::uint32_t value) {
    const std::uint32_t high = value / 10000, low = value % 10000;
    write_two_digits(out, high / 100);
    write_two_digits(out + 2, high % 100);
    write_two_digits(out + 4, low / 100);
    write_two_digits(out + 6, low % 100);
}

// The digits of a decimal form, with room around them: the layouts below copy them in blocks of
// fixed size (no call to memmove for a handful of bytes), reading past the last digit.
class digit_text {
public:
    digit_text(std::uint64_t value, int precision) : count_(precision) {
        constexpr std::uint64_t eight = 100000000;
        char *seventeen = text_ + before - (max_precision - precision);
        write_eight_digits(seventeen + 9, static_cast<std::uint32_t>(value % eight));
        value /= eight;
        write_eight_digits(seventeen + 1, static_cast<std::uint32_t>(value % eight));
        seventeen[0] = static_cast<char>('0' + value / eight);
        trim_trailing_zeros();
    }
    const char *digits() const { return text_ + before; }
    // Without the trailing zeros %G drops; the first digit is never 0.
    int count() const { return count_; }

    // Every copy takes this many bytes, whatever the count.
    static constexpr int block = max_precision;

private:
    // Eight bytes at a time: whole numbers and typed coordinates end in long runs of zeros. The
    // bytes before the digits let the last block be read whole; it stops at the first digit.
    void trim_trailing_zeros() {
        static_assert(std::endian::native == std::endian::little, "the last byte is the highest");
        constexpr std::uint64_t zeros = 0x3030303030303030;
        for (;;) {
            std::uint64_t word;
            std::memcpy(&word, digits() + count_ - 8, 8);
            word ^= zeros;
            if (word != 0) {
                count_ -= std::countl_zero(word) / 8;
                return;
            }
            count_ -= 8;
        }
    }

    static constexpr int before = 16;  // room for the leading zeros of seventeen digits, too
    char text_[before + max_precision + block] = {};
    int count_;
};

// 0.000ddd or ddd.ddd (a value of exponent -4 to precision - 1).
char *write_fixed_form(char *out, const digit_text &digits, int exponent) {
    const int count = digits.count();
    if (exponent < 0) {
        std::memcpy(out, "0.0000", 6);
        out += 1 - exponent;
        std::memcpy(out, digits.digits(), digit_text::block);
        return out + count;
    }
    // Every digit before the point is one of the significant digits: exponent < precision.
    const int whole = exponent + 1;
    std::memcpy(out, digits.digits(), digit_text::block);
    if (count <= whole) return out + whole;
    out[whole] = '.';
    std::memcpy(out + whole + 1, digits.digits() + whole, digit_text::block);
    return out + count + 1;
}

// d.dddE+XX, with at least two exponent digits.
char *write_exponent_form(char *out, const digit_text &digits, int exponent) {
    out[0] = digits.digits()[0];
    out[1] = '.';
    std::memcpy(out + 2, digits.digits() + 1, digit_text::block);
    out += digits.count() > 1 ? digits.count() + 1 : 1;
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    const int size = exponent < 0 ? -exponent : exponent;
    if (size < 10) *out++ = '0';
    return std::to_chars(out, out + 4, size).ptr;
}

// A sign, then the fixed form's whole digits, its point and a block of fraction digits.
static_assert(printf_g_room >= 1 + max_precision + 1 + digit_text::block, "a text and its copies fit");

char *write_decimal(char *out, decimal_form value, int precision) {
    const digit_text digits(value.digits, precision);
    if (value.exponent >= -4 && value.exponent < precision) return write_fixed_form(out, digits, value.exponent);
    return write_exponent_form(out, digits, value.exponent);
}

// A whole number that has no more digits than the precision is written as it is.
bool is_short_whole_number(double magnitude, int precision) {
    return magnitude < static_cast<double>(powers_of_ten[precision]) &&
           static_cast<double>(static_cast<std::int64_t>(magnitude)) == magnitude;
}

// The general form with a precision is specified as printf's %g in the C locale: the same digits,
// the same choice of form, the same trimmed zeros; only the letters are small.
char *write_with_standard_library(char *out, double value, int precision) {
    const auto written = std::to_chars(out, out + 32, value, std::chars_format::general, precision);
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
    if (is_short_whole_number(magnitude, precision))
        return std::to_chars(out, out + max_precision, static_cast<std::int64_t>(magnitude)).ptr;
    decimal_form decimal;
    if (!round_to_precision(magnitude, precision, decimal)) return write_with_standard_library(out, magnitude, precision);
    return write_decimal(out, decimal, precision);
}

void append_printf_g(std::string &out, double value, int precision, positive_sign sign) {
    char text[printf_g_room];
    out.append(text, static_cast<std::size_t>(write_printf_g(text, value, precision, sign) - text));
}
