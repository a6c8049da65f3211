// The run time's conversions and checked arithmetic.
#include <gtest/gtest.h>

#include <clocale>
#include <vector>

#include "errors/run_error.h"
#include "errors/runtime.h"

namespace braxel {
namespace {

// Returns 0 when nothing is raised, which matches none of the errors expected below.
int error_of(const std::function<void()> &f) {
    try {
        f();
    } catch (const RunError &e) {
        return e.number;
    }
    return 0;
}

TEST(Runtime, CheckedArithmeticRaisesTheRunTimesErrors) {
    EXPECT_EQ(error_of([] { checked_divide(1, 0); }), err::division_by_zero);
    // Zero over zero is an overflow here, unlike any other number over zero.
    EXPECT_EQ(error_of([] { checked_divide(0, 0); }), err::overflow);
    // The quotient would be 1e616, far past the largest double of about 1.8e308.
    EXPECT_EQ(error_of([] { checked_divide(1e308, 1e-308); }), err::overflow);
    EXPECT_EQ(error_of([] { integer_divide(5, 0); }), err::division_by_zero);
    // The result would be 2147483648, one more than a 32-bit integer holds; the plain C++ division
    // is undefined.
    EXPECT_EQ(error_of([] { integer_divide(INT32_MIN, -1); }), err::overflow);
    EXPECT_EQ(error_of([] { to_long(2147483647.6); }), err::overflow);
    // The half rounds to the even 32768, one past the 16-bit range, so the check must come after
    // the rounding.
    EXPECT_EQ(error_of([] { to_integer(32767.5); }), err::overflow);
    EXPECT_EQ(error_of([] { to_byte(-1); }), err::overflow);
    EXPECT_EQ(error_of([] { text_to_double("abc"); }), err::type_mismatch);
    EXPECT_EQ(error_of([] {
                  std::vector<int> three{1, 2, 3};
                  // With a first index of 1 the three elements are 1 to 3, so 4 is just past the
                  // end.
                  element(three, 4, 1);
              }),
              err::subscript);
    EXPECT_EQ(error_of([] {
                  std::vector<int> none;
                  element(none, 0);
              }),
              err::subscript);
    // The text is a valid number, so the error is its size and not its type.
    EXPECT_EQ(error_of([] { text_to_long("1e12"); }), err::overflow);
    EXPECT_EQ(error_of([] { text_to_bool("maybe"); }), err::type_mismatch);
}

TEST(Runtime, ElementsByTheirOwnFirstIndex) {
    std::vector<int> v{10, 20, 30};
    EXPECT_EQ(element(v, 1, 1), 10);
    EXPECT_EQ(element(v, 3, 1), 30);
    // Without a third argument counting starts at 0. The result is a reference, so assigning to it
    // changes the vector.
    element(v, 0) = 11;
    EXPECT_EQ(v[0], 11);
}

TEST(Runtime, HalvesRoundToEven) {
    // A half goes to its even neighbour, so 1.5 and 2.5 both give 2. The comparison takes -0.0 and
    // 0 as equal.
    const std::pair<double, double> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, -0.0}, {-1.5, -2}, {2.4, 2}};
    for (auto [in, out] : cases) EXPECT_EQ(round_half_even(in), out) << in;
    EXPECT_EQ(to_long(2.5), 2);
    EXPECT_EQ(to_long(3.5), 4);
    EXPECT_DOUBLE_EQ(round_half_even(1.2345, 2), 1.23);
}

TEST(Runtime, NumericTestAndConversion) {
    const std::pair<const char *, bool> numeric[] = {
        {"12", true}, {" 12 ", true}, {"-3.5", true}, {"1e3", true}, {"&H1F", true}, {".5", true},
        {"", false},  {"12a", false}, {"1,5", false}, {"40C", false}, {"e3", false}, {"1e", false},
    };
    for (auto [text, is] : numeric) EXPECT_EQ(is_numeric(text), is) << text;
    // Hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(text_to_long("&H1F"), 31);
    EXPECT_EQ(text_to_double(" 1e3"), 1000.0);
    EXPECT_TRUE(text_to_bool("TRUE"));
    EXPECT_FALSE(text_to_bool("False"));
    EXPECT_TRUE(text_to_bool("-1"));
}

TEST(Runtime, NumberTextIsTheCLocaleWhateverTheProcessLocale) {
    const char *previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale may overwrite the text behind the pointer.
    std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may be missing; the test holds either way
    EXPECT_EQ(number_text(0.5), "0.5");
    EXPECT_EQ(number_text(2), "2");
    EXPECT_EQ(single_text(10305.0f), "10305");
    EXPECT_EQ(text_to_double("2.5"), 2.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Runtime, TwipsAndPixels) {
    // 15 twips make a pixel at scale 1: 1000 / 15 = 66.67 gives 67. At scale 2, 6500 * 2 / 15 =
    // 866.67 gives 867.
    EXPECT_EQ(twips_to_pixels(1000), 67);
    EXPECT_EQ(twips_to_pixels(6500), 433);
    EXPECT_EQ(twips_to_pixels(10300), 687);
    EXPECT_EQ(twips_to_pixels(6500, 2.0), 867);
    // Rounding makes the way back inexact: 10300 twips become 687 pixels, and those become 687 *
    // 15 = 10305.
    EXPECT_EQ(pixels_to_twips(687), 10305);
}

}  // namespace
}  // namespace braxel
