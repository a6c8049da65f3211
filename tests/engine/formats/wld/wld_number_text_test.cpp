// The writer's numbers are written without printf; their text must be printf's, byte for byte,
// or every saved world would change its text (and round trips would stop being fixed points).
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
    // Computed geometry (seventeen shortest digits, rounded to sixteen, carries through nines) and
    // the neighbours of powers of ten.
    for (int i = 0; i < 2000; ++i) {
        const double a = 2 * M_PI * (i % 8) / 8;
        for (double v : {std::cos(a) + i, std::sin(a) * i, std::cos(a * i) * 1e5, 1 - 1e-16 * (i % 30),
                         std::nextafter(std::pow(10.0, i % 600 - 300), 0.0),
                         std::nextafter(std::pow(10.0, i % 600 - 300), 1e308)}) {
            if (ours_g16(v) != printf_g16(v)) {
                ADD_FAILURE() << "differs for " << printf_g16(v);
                break;
            }
        }
    }
    // Values read back from sixteen digits (what most saved worlds hold) and exact binary fractions
    // (ties between sixteen-digit neighbours are possible only there).
    for (int i = 0; i < 20000; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%.16G", std::cos(static_cast<double>(i)) * (i % 1000));
        const double read_back = std::strtod(text, nullptr);
        const double fraction = std::ldexp(static_cast<double>(2 * i + 1) * 1048573.0, -(i % 60));
        for (double v : {read_back, fraction, std::nextafter(fraction, 0.0)}) {
            if (ours_g16(v) != printf_g16(v)) {
                ADD_FAILURE() << "differs for " << printf_g16(v);
                break;
            }
        }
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
