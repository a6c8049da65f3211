// Numbers written without printf must be printf's text byte for byte: every saved world's numbers
// come from here, and a single differing digit changes the file and breaks save-load fixed points.
// printf itself is the judge, over hand-picked values, ties, powers of ten and their neighbours,
// the edges of the exact integer range and many random values, at every precision.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/text/number_text.h"

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

std::string printf_g(double value, int precision, positive_sign sign) {
    char text[512];
    std::snprintf(text, sizeof text, sign == positive_sign::blank ? "% .*G" : "%.*G", precision, value);
    return text;
}

// What write_printf_g writes, with a check that it stays inside its room.
std::string ours_g(double value, int precision, positive_sign sign) {
    char text[printf_g_room + 16];
    std::memset(text, '#', sizeof text);
    const char *end = write_printf_g(text, value, precision, sign);
    for (std::size_t i = printf_g_room; i < sizeof text; ++i)
        if (text[i] != '#') return "wrote past its room";
    return std::string(static_cast<const char *>(text), end);
}

// Compares every value at every precision and both signs; the first few differences are reported
// one by one, the rest only counted (a broken rounding would otherwise flood the log).
class printf_judge {
public:
    void check(double value) {
        for (int precision = 1; precision <= 17; ++precision)
            for (positive_sign sign : {positive_sign::none, positive_sign::blank}) check(value, precision, sign);
    }
    void check(double value, int precision, positive_sign sign) {
        ++checked_;
        const std::string expected = printf_g(value, precision, sign), got = ours_g(value, precision, sign);
        if (got == expected) return;
        if (++differences_ <= 5) {
            char bits[32];
            std::snprintf(bits, sizeof bits, "%a", value);
            ADD_FAILURE() << bits << " at precision " << precision << ": printf \"" << expected << "\", ours \"" << got
                          << "\"";
        }
    }
    ~printf_judge() { EXPECT_EQ(differences_, 0) << "of " << checked_ << " texts"; }

private:
    long checked_ = 0, differences_ = 0;
};

double from_bits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(PrintfG, HandPickedValues) {
    const double values[] = {
        0.0, -0.0, 1.0, -1.0, 0.5, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 100.0, 255.0, 12.345, 100.0 * 0.07,
        1e-4, 1e-5, 9.9999999999999995e-5, 0.00012345678901234567, 123456789012345678.0, 9999999999999999.0,
        999999999999999.9, 0.9999999999999999, 1.0000000000000002, 4503599627370496.5, 9007199254740993.0,
        DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, DBL_TRUE_MIN, std::nextafter(DBL_MIN, 0.0), DBL_EPSILON, M_PI,
        -M_E, 1e300, 1e-300, 1.224646799147353e-16, infinity, -infinity, std::nan(""), -std::nan("")};
    printf_judge judge;
    for (double v : values) judge.check(v);
}

// The exponent form starts where the rounded exponent reaches the precision or drops below -4:
// powers of ten and the doubles just beside them sit on both sides of those edges, and the ones
// just below round up into the next decade.
TEST(PrintfG, PowersOfTenAndTheirNeighbours) {
    printf_judge judge;
    for (int exponent = -325; exponent <= 309; ++exponent) {
        const double power = std::pow(10.0, exponent);
        double below = power, above = power;
        for (int step = 0; step < 3; ++step) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, infinity);
            judge.check(below);
            judge.check(above);
        }
        judge.check(power);
        judge.check(-power);
    }
}

// The significant digits of a binary fraction below 10^17 with at most 60 fraction bits, exactly
// (such a fraction has as many decimals as fraction bits).
std::string exact_digits(double value) {
    char exact[512];
    std::snprintf(exact, sizeof exact, "%.60f", std::fabs(value));
    std::string digits;
    for (const char *c = exact; *c; ++c)
        if (*c >= '0' && *c <= '9' && !(digits.empty() && *c == '0')) digits += *c;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return digits;
}

// Ties between two neighbours of the last digit happen only for values with few binary fraction
// digits; printf (in the default rounding mode) takes the even neighbour. The count makes sure the
// values below really hold many ties.
TEST(PrintfG, TiesGoToTheEvenDigit) {
    printf_judge judge;
    int ties = 0;
    auto check_tie = [&](double value) {
        // One digit more than the precision, and that digit a 5: exactly half way.
        const int precision = static_cast<int>(exact_digits(value).size()) - 1;
        if (precision < 1 || precision > 17) return;
        ++ties;
        judge.check(value, precision, positive_sign::blank);
        judge.check(-value, precision, positive_sign::none);
        judge.check(std::nextafter(value, 0.0), precision, positive_sign::blank);
        judge.check(std::nextafter(value, infinity), precision, positive_sign::blank);
    };
    for (std::uint64_t i = 0; i < 20000; ++i) {
        const double odd = static_cast<double>((i * 2654435761u) % (1u << 31) | 1);
        for (int fraction_bits = 1; fraction_bits <= 24; fraction_bits += 3) check_tie(std::ldexp(odd, -fraction_bits));
    }
    // Halves at the top of the range of doubles that hold them.
    for (double base : {1e15, 0x1p51, 0x1p52 - 1e6})
        for (int i = 0; i < 1000; ++i) check_tie(base + i + 0.5);
    EXPECT_GT(ties, 50000);
}

// The exact integer range ends where 10^q needs more than 128 bits or the value passes the
// precision's decade; random mantissas over the decades around those ends.
TEST(PrintfG, RandomValuesAcrossTheExactRangeAndItsEnds) {
    printf_judge judge;
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> decade(-45, 25);
    for (int i = 0; i < 40000; ++i) {
        const double mantissa = 1 + static_cast<double>(random() >> 11) * 0x1p-53 * 9;
        const double value = mantissa * std::pow(10.0, decade(random));
        judge.check(i % 2 ? value : -value);
    }
}

// Coordinates as designers type them, and computed geometry (the bulk of a saved world).
TEST(PrintfG, TypedCoordinatesAndComputedGeometry) {
    printf_judge judge;
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> scale(-1e4, 1e4);
    for (int i = 0; i < 20000; ++i) {
        judge.check(std::round(scale(random) * 1000) / 1000, 16, positive_sign::blank);
        const double angle = 2 * M_PI * (i % 8) / 8;
        for (double v : {std::cos(angle) + i, std::sin(angle) * i, std::cos(angle * i) * 1e5, std::sin(angle) * 0.5})
            judge.check(v, 16, positive_sign::blank);
    }
}

TEST(PrintfG, RandomBitPatterns) {
    printf_judge judge;
    std::mt19937_64 random(12);
    for (int i = 0; i < 30000; ++i) judge.check(from_bits(random()));
}

// printf takes a precision of 0 as 1.
TEST(PrintfG, PrecisionZeroIsOne) {
    for (double v : {0.0, 1.5, 2.5, -0.05, 123456.0, 1e-7})
        EXPECT_EQ(ours_g(v, 0, positive_sign::blank), printf_g(v, 0, positive_sign::blank));
}

}  // namespace
