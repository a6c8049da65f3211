/*
 * Rounds, converts and clamps numbers so that extreme input still gives a defined result, and fits
 * bitmap sizes to powers of two. The functions keep no state; the size rounding reports bad input
 * through math_error and returns 0.
 */
#include "core/math/scalar.h"

#include <climits>
#include <cmath>

#include "core/math/math_report.h"

// Halves go upwards, also below zero: 2.5 gives 3 and -2.5 gives -2.
int round_to_int(double x) { return truncate_to_int(std::floor(x + 0.5)); }

int truncate_to_int(double x) {
    // NaN fails both range tests below, and casting it or an out-of-range value to int is
    // undefined, so these cases must be settled before the cast.
    if (std::isnan(x)) return 0;
    if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(x);
}

double round_to_multiple(double x, double step) {
    if (step <= 0) return x;
    return std::floor(x / step + 0.5) * step;
}

double deg_to_rad(double degrees) { return degrees * DEGREES_TO_RADIANS; }
double rad_to_deg(double radians) { return radians * RADIANS_TO_DEGREES; }

namespace {
// Rounding can leave a cosine slightly above 1, for which acos would return NaN.
double clamp_unit(double x) { return x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : x); }
}  // namespace

double safe_acos(double x) { return std::acos(clamp_unit(x)); }
double safe_asin(double x) { return std::asin(clamp_unit(x)); }

double clamp_to_float_range(double x) {
    if (x > FLOAT_RANGE_LIMIT) return FLOAT_RANGE_LIMIT;
    if (x < -FLOAT_RANGE_LIMIT) return -FLOAT_RANGE_LIMIT;
    return x;
}

int get_power_of_two_exponent(int n) {
    if (n <= 0) return -1;
    for (int k = 0; k <= 30; ++k)
        if (n == (1 << k)) return k;
    return -1;
}

int texture_get_power_of_two_number(int n, int mode) {
    // Must come first: exact powers and 0 are returned even when the mode is not a known one.
    if (n == 0 || get_power_of_two_exponent(n) >= 0) return n;
    if (mode != POWER_OF_TWO_ROUND_UP && mode != POWER_OF_TWO_ROUND_NEAREST && mode != POWER_OF_TWO_ROUND_DOWN) {
        math_error("texture_get_power_of_two_number: Shouldnt have goten here\n");
        return 0;
    }
    if (n < 0) {
        math_error("texture_get_power_of_two_number: negative size\n");
        return 0;
    }
    // Computed in 64 bits: above 2^30 the next power of two no longer fits an int.
    long long above = 1;
    while (above <= n) above <<= 1;
    long long below = above / 2;
    long long result = above;
    if (mode == POWER_OF_TWO_ROUND_DOWN) result = below;
    // For 100 the candidates are 64 and 128, at distances 36 and 28, so 128 wins; 96 is half-way
    // and gives 64.
    if (mode == POWER_OF_TWO_ROUND_NEAREST) result = (n - below <= above - n) ? below : above;
    if (result > INT_MAX) {
        math_error("texture_get_power_of_two_number: size too large\n");
        return 0;
    }
    return static_cast<int>(result);
}
