/*
 * Checked scalar arithmetic beneath the vector templates: a bad operand or a result that is not
 * finite is thrown as a Fault at the step that meets it, instead of travelling on as infinity or
 * NaN.
 */
#include "geometry/vector_core.h"

#include <limits>

namespace braxel::geometry {

double checked(double v) {
    if (!std::isfinite(v)) throw Fault{6};
    return v;
}

double divide(double a, double b) {
    if (b == 0) throw Fault{a == 0 || std::isnan(a) ? 6 : 11};
    return checked(a / b);
}

double root(double v) {
    if (v < 0) throw Fault{5};
    return std::sqrt(checked(v));
}

double square(double v) { return checked(v * v); }

double round_even(double v) {
    double r = std::nearbyint(v);  // the default rounding mode: halves to even
    return r;
}

std::int32_t to_long(double v) {
    double r = round_even(v);
    // Negated so that NaN, which fails both comparisons, throws too and never reaches the cast.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw Fault{6};
    return static_cast<std::int32_t>(r);
}

double Atn2(double denominator, double numerator) {
    if (denominator != 0) {
        double r = std::atan(divide(numerator, denominator));
        // atan covers just the right half-plane: (-1, -1) gives pi/4 there and 5pi/4 after this.
        if (denominator < 0) r += kAtnPi;
        return r;
    }
    return numerator >= 0 ? kAtnPi / 2 : 9.424777960770001 / 2;
}

}  // namespace braxel::geometry
