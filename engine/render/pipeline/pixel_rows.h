#pragma once
// Which pixel rows a polygon's screen points reach, by the fill's own rule: the rows are the
// half-integer py values above the lowest point up to the highest.
#include <cmath>

// std::floor without the library call, for the screen's range of values (beyond it, the call).
inline double whole_part(double v) {
    if (!(v > -4e15 && v < 4e15)) return std::floor(v);
    const double t = static_cast<double>(static_cast<long long>(v));
    return t > v ? t - 1 : t;
}

// The last steps of covers_no_row for finite py values (`stride` doubles apart) whose lowest and
// highest are known: true when the fill would draw a row.
inline bool rows_between(double low, double high, const double *ys, int stride, int count) {
    if (!(high - low < 1)) return true;
    // A polygon, or a triangle of its fan, whose points share one y still draws that row.
    if (low == high) return true;
    for (int k = 2; k < count; ++k)
        if (ys[0] == ys[stride * (k - 1)] && ys[stride * (k - 1)] == ys[stride * k]) return true;
    return !(whole_part(high - 0.5) + 0.5 < whole_part(low - 0.5) + 1.5);
}
