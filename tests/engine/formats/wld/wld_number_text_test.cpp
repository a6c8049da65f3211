// The writer's numbers are written without printf; their text must be printf's, byte for byte,
// or every saved world would change its text (and round trips would stop being fixed points).
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "formats/wld/wld_motion_items.h"

namespace {

std::string printf_g16(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "% .16lG", v);
    return text;
}

std::string ours_g16(double v) {
    std::string out = "x";
    wld::append_g16(out, v);
    return out.substr(1);  // appends, never replaces
}

TEST(WldNumberText, SixteenDigitsAsPrintfWritesThem) {
    const double cases[] = {0.0, -0.0, 1.0, -1.0, 0.5, -.5, 100.0, 1e15, 1e16, 1e17, 123456789012345678.0,
                            0.1, 0.2, 1.0 / 3, 2.0 / 3, 1e-4, 1e-5, 9.9999999999999995e-5, 0.00012345678901234567,
                            DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN, 5e-324, 4503599627370496.5,
                            9999999999999999.0, 999999999999999.9, 0.9999999999999999, 1.0000000000000002,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::nan(""), -std::nan(""), 255.0, 100.0 * 0.07, 12.345, 1e300, 1e-300};
    for (double v : cases) {
        SCOPED_TRACE(v);
        EXPECT_EQ(ours_g16(v), printf_g16(v));
    }
    std::mt19937_64 random(12);
    std::uniform_real_distribution<double> scale(-1e4, 1e4);
    for (int i = 0; i < 200000; ++i) {
        double v;
        if (i % 2) {
            const std::uint64_t bits = random();
            std::memcpy(&v, &bits, sizeof v);
        } else {
            v = std::round(scale(random) * 1000) / 1000;  // coordinates as designers type them
        }
        if (ours_g16(v) != printf_g16(v)) {
            ADD_FAILURE() << "differs for " << printf_g16(v);
            break;
        }
    }
}

TEST(WldNumberText, IntegersAsPrintfWritesThem) {
    for (int v : {0, 1, -1, 255, -255, 1000000, INT_MAX, INT_MIN}) {
        std::string out = "x";
        wld::append_int(out, v);
        EXPECT_EQ(out, "x" + std::to_string(v));
    }
}

}  // namespace
