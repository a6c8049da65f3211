// Rounding, powers of two and the float range.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "core/math/scalar.h"
#include "core/math/vector.h"
#include "math_test_support.h"

using ::testing::HasSubstr;

namespace {

// Checks the small number helpers at the edges of their ranges, where plain C++ would give
// undefined or useless results. Rounding and truncation must hold at the int limits and turn
// not-a-number into 0, and the guarded functions pull their arguments into range first. The tests
// on powers of two look at exact exponents and at texture sizes, including the sizes and modes
// that are refused with a report and a result of 0.
TEST(Rounding, RoundToIntRoundsHalfUpAndHoldsAbsurdValuesAtTheIntRange) {
    struct {
        double x;
        int expected;
    } cases[] = {
        {0.5, 1}, {-0.5, 0}, {2.49, 2}, {-2.51, -3}, {1e12, INT_MAX}, {-1e12, INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), INT_MAX},
    };
    for (const auto &c : cases) EXPECT_EQ(round_to_int(c.x), c.expected) << c.x;
}

TEST(Rounding, TruncateToIntDropsTheFractionAndHoldsAbsurdValuesAtTheIntRange) {
    struct {
        double x;
        // Truncation goes towards zero on both sides. 2147483646.9 still fits and must not be
        // pulled to INT_MAX.
        int expected;
    } cases[] = {
        {2.99, 2}, {-2.99, -2}, {2147483646.9, 2147483646}, {6.9e15, INT_MAX}, {-6.3e14, INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0}, {-std::numeric_limits<double>::infinity(), INT_MIN},
    };
    for (const auto &c : cases) EXPECT_EQ(truncate_to_int(c.x), c.expected) << c.x;
}

TEST(Rounding, RoundToMultipleLeavesXAloneForANonPositiveStep) {
    // 7.4 / 5 = 1.48 rounds to 1 step, 7.5 / 5 = 1.5 rounds to 2.
    EXPECT_DOUBLE_EQ(round_to_multiple(7.4, 5), 5);
    EXPECT_DOUBLE_EQ(round_to_multiple(7.5, 5), 10);
    EXPECT_DOUBLE_EQ(round_to_multiple(7.4, 0), 7.4);
    EXPECT_DOUBLE_EQ(round_to_multiple(7.4, -2), 7.4);
}

TEST(GuardedFunctions, ClampTheirArguments) {
    // Rounding errors can push a cosine slightly past 1, where acos would give not-a-number.
    EXPECT_DOUBLE_EQ(safe_acos(1.0000001), 0.0);
    EXPECT_DOUBLE_EQ(safe_asin(-3), -M_PI / 2);
    EXPECT_DOUBLE_EQ(safe_sqrt(-1e-12), 0.0);
    EXPECT_DOUBLE_EQ(clamp_to_float_range(1e300), 3.4028235e38);
    EXPECT_DOUBLE_EQ(clamp_to_float_range(-1e300), -3.4028235e38);
    EXPECT_DOUBLE_EQ(rad_to_deg(deg_to_rad(123.0)), 123.0);

    double big[3] = {1e300, -1e300, 2.5};
    float narrow[3];
    // The limit lies a little above the largest float but rounds to it when narrowed, so the
    // result is finite and not infinity.
    vec_to_float_vec(narrow, big);
    EXPECT_TRUE(std::isfinite(narrow[0]) && std::isfinite(narrow[1]));
    EXPECT_FLOAT_EQ(narrow[0], 3.4028235e38f);
    EXPECT_FLOAT_EQ(narrow[2], 2.5f);
}

TEST(PowersOfTwo, ExponentOfExactPowersOnly) {
    struct {
        int n, expected;
    } cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, -1}, {12, -1}, {1024, 10}, {1 << 30, 30}, {INT_MAX, -1}, {-4, -1}};
    for (const auto &c : cases) EXPECT_EQ(get_power_of_two_exponent(c.n), c.expected) << c.n;
}

TEST(PowersOfTwo, TextureSizeRoundsByMode) {
    struct {
        // Mode 16 rounds up, 64 down and 32 to the nearer power, with a tie going down: 96 lies
        // midway between 64 and 128 and gives 64, 97 gives 128. A size of 1 is returned even with
        // the unknown mode 99.
        int n, mode, expected;
    } cases[] = {
        {0, 32, 0},       {1, 16, 1},     {1, 99, 1},      {2, 64, 2},      {3, 16, 4},
        {3, 64, 2},       {3, 32, 2},     {96, 32, 64},    {97, 32, 128},   {100, 16, 128},
        {100, 64, 64},    {1 << 30, 16, 1 << 30},          {(1 << 30) + 1, 64, 1 << 30},
        {(1 << 30) + 1, 32, 1 << 30},
    };
    for (const auto &c : cases)
        EXPECT_EQ(texture_get_power_of_two_number(c.n, c.mode), c.expected) << c.n << " mode " << c.mode;
}

TEST(PowersOfTwo, TextureSizeRefusesAnUnknownModeAndAbsurdSizes) {
    struct {
        int n, mode;
        const char *message;
    } cases[] = {
        {5, 7, "texture_get_power_of_two_number: Shouldnt have goten here\n"},
        // The next power of two does not fit an int: an error, not a wrapped-around size.
        {(1 << 30) + 1, 16, "texture_get_power_of_two_number: size too large\n"},
        {INT_MAX, 32, "texture_get_power_of_two_number: size too large\n"},
        {-5, 16, "texture_get_power_of_two_number: negative size\n"},
    };
    for (const auto &c : cases) {
        // A new capture for each case, so a message from an earlier one cannot satisfy the check.
        mathtest::report_capture reports;
        EXPECT_EQ(texture_get_power_of_two_number(c.n, c.mode), 0) << c.n;
        EXPECT_THAT(reports.text(), HasSubstr(c.message));
    }
}

}  // namespace
