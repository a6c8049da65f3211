#pragma once
// Scalar helpers of the math library: rounding, angle units, guarded square roots and arc
// functions, float range, powers of two.
#include <cmath>

constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;
constexpr double RADIANS_TO_DEGREES = 57.29577951308232;
constexpr double FLOAT_RANGE_LIMIT = 3.4028235e38;

// floor(x + 0.5) as an integer; values beyond the int range are held at its ends, NaN gives 0.
int round_to_int(double x);
// x without its fraction (towards zero) as an integer; held and NaN as round_to_int.
int truncate_to_int(double x);
// floor(x / step + 0.5) * step; x unchanged when step <= 0.
double round_to_multiple(double x, double step);

double deg_to_rad(double degrees);
double rad_to_deg(double radians);

// acos / asin of the argument clamped to [-1, 1] first.
double safe_acos(double x);
double safe_asin(double x);
// sqrt, with negative arguments taken as 0.
inline double safe_sqrt(double x) { return x > 0 ? std::sqrt(x) : 0.0; }

// x clamped to +-3.4028235e38 (the float range); NaN passes unchanged.
double clamp_to_float_range(double x);

// k when n = 2^k (k <= 30); -1 when n <= 0 or n is no power of two.
int get_power_of_two_exponent(int n);

// Bitmap-size load flags that choose how a size that is no power of two is rounded.
constexpr int POWER_OF_TWO_ROUND_UP = 16;
constexpr int POWER_OF_TWO_ROUND_NEAREST = 32;
constexpr int POWER_OF_TWO_ROUND_DOWN = 64;

// n itself when it is a power of two (and 0 for 0), whatever the mode. Otherwise, with P the smallest power of two
// above n: mode 64 gives P/2, mode 16 gives P, mode 32 the nearer of the two (P/2 half-way).
// Another mode: error and 0. A negative n, or a result beyond 2^30, is an error and gives 0.
int texture_get_power_of_two_number(int n, int mode);
