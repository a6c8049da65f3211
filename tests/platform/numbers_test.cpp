// The shared number helpers: the numeric test in any decimal separator, and the general format.
#include <gtest/gtest.h>

#include <cmath>

#include "vxplatform/numbers.h"

namespace vxp::numbers {
namespace {

TEST(Numbers, ParseSeparatesNumbersFromOutOfRangeAndText) {
    struct Case {
        const char *text, *separator;
        parse_result result;
        double value;
    };
    // Overflow is judged on the whole value, not the exponent: -123456789e301 is about -1.2e309,
    // beyond a double, and gives -HUGE_VAL. Underflow is no error and gives 0. D works as an
    // exponent letter, and &H starts a hexadecimal number.
    const Case cases[] = {
        {" 12.5 ", ".", parse_result::ok, 12.5},
        {"12,5", ",", parse_result::ok, 12.5},
        {"12.5", ",", parse_result::not_a_number, 0},
        {"1,5", ".", parse_result::not_a_number, 0},
        {"-1D2", ".", parse_result::ok, -100},
        {"&HFF", ",", parse_result::ok, 255},
        {"1e400", ".", parse_result::out_of_range, HUGE_VAL},
        {"-123456789e301", ".", parse_result::out_of_range, -HUGE_VAL},
        {"1e-400", ".", parse_result::ok, 0},
        {"0.000001e-320", ".", parse_result::ok, 0},
        {"nan", ".", parse_result::not_a_number, 0},
        {"inf", ".", parse_result::not_a_number, 0},
        {"1e", ".", parse_result::not_a_number, 0},
        {"", ".", parse_result::not_a_number, 0},
        {"12\xd9\xab" "5", "\xd9\xab", parse_result::ok, 12.5},  // a separator of two bytes
    };
    for (const Case &c : cases) {
        double v = 0;
        EXPECT_EQ(parse_number(c.text, v, c.separator), c.result) << c.text;
        // What v holds after not_a_number is left open, so callers should not rely on it.
        if (c.result != parse_result::not_a_number) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // A number too large for a double still counts as numeric. Without a separator argument the
    // point is used, so "1,5" fails.
    EXPECT_TRUE(is_numeric("1e400"));
    EXPECT_FALSE(is_numeric("1,5"));
}

TEST(Numbers, GeneralFormat) {
    // Up to 15 significant digits are kept: 123456789012345 stays plain, 1e15 would need a
    // sixteenth and turns to an exponent, and 0.1 + 0.2 loses its trailing error. Negative zero
    // drops its sign.
    const std::pair<double, const char *> cases[] = {
        {0, "0"},          {-0.0, "0"},           {1e31, "1E+31"},  {-1e31, "-1E+31"},
        {12.35, "12.35"},  {0.1 + 0.2, "0.3"},    {123456789012345, "123456789012345"},
        {1e15, "1E+15"},   {0.0001, "0.0001"},    {0.00001, "1E-05"}, {2.5, "2.5"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(general_number(value), text) << value;
    EXPECT_EQ(general_number(12.35, ","), "12,35");
    EXPECT_EQ(general_number(1.5e-7, ","), "1,5E-07");
}

}  // namespace
}  // namespace vxp::numbers
