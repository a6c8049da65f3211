#pragma once
// The reducer's checked arithmetic: a result that is not finite is an overflow (6), a zero divisor
// a division by zero (11), as everywhere in the editor's geometry.
#include <cmath>

#include "errors/run_error.h"
#include "errors/runtime.h"
#include "reduction/core/surf_simpli.h"

namespace braxel::reduction {

inline double fin(double v) {
    if (!std::isfinite(v)) raise_error(err::overflow);
    return v;
}

// True when every value is finite: v - v is 0 for a finite v and NaN for an infinity or a NaN,
// and a NaN stays in the sum.
template <std::size_t N>
inline bool all_finite(const std::array<double, N> &v) {
    double probe = 0;
    for (double x : v) probe = probe + (x - x);
    return probe == 0;
}

// Entry (i, j), i and j from 1 to 4 in either order, of a quadric held as its upper triangle.
inline constexpr std::size_t sym_at(int i, int j) {
    constexpr std::size_t place[4][4] = {{0, 1, 2, 3}, {1, 4, 5, 6}, {2, 5, 7, 8}, {3, 6, 8, 9}};
    return place[i - 1][j - 1];
}
inline double &q_at(SymQuadric &q, int i, int j) { return q[sym_at(i, j)]; }
inline double q_at(const SymQuadric &q, int i, int j) { return q[sym_at(i, j)]; }

// The products p(i) · p(j), i <= j, in the order the entries are held (row by row).
inline std::array<double, 10> plane_products(const std::array<double, 4> &p) {
    const double a = p[0], b = p[1], c = p[2], d = p[3];
    return {a * a, a * b, a * c, a * d, b * b, b * c, b * d, c * c, c * d, d * d};
}

// Adds p · pᵀ entry by entry; each of the six off-diagonal products is formed once and added to
// both mirror entries, which are one entry here: the same sum, the same check.
inline void add_plane_quadric(SymQuadric &q, const std::array<double, 4> &p) {
    const std::array<double, 10> k = plane_products(p);
    for (std::size_t i = 0; i < q.size(); ++i) q[i] = fin(q[i] + k[i]);
}

// Coordinates so moderate that no product of two differences of them can overflow: the checked
// geometry routines then cannot fail, and their arithmetic may be done here unchecked.
inline bool moderate(const Pos3 &a, const Pos3 &b, const Pos3 &c) {
    for (const Pos3 *p : {&a, &b, &c})
        for (double v : *p)
            if (!(std::fabs(v) < 1e90)) return false;
    return true;
}

// maths::GetPlaneDefinedByPtsPQR for moderate corners: the same operations in the same order.
inline void plane_of_moderate(const Pos3 &p, const Pos3 &q, const Pos3 &r, std::array<double, 4> &out) {
    out[0] = ((r[2] - p[2]) * q[1] + (q[2] - r[2]) * p[1]) + (p[2] - q[2]) * r[1];
    out[1] = ((q[0] - r[0]) * p[2] + (r[0] - p[0]) * q[2]) + (p[0] - q[0]) * r[2];
    out[2] = ((r[1] - p[1]) * q[0] + (q[1] - r[1]) * p[0]) + (p[1] - q[1]) * r[0];
    out[3] = ((r[2] * q[1] - q[2] * r[1]) * p[0] + (p[2] * r[1] - p[1] * r[2]) * q[0]) + (p[1] * q[2] - p[2] * q[1]) * r[0];
    out[3] = -out[3];
    if (out[3] == 0) out[3] = 0;  // no negative zero
}

}  // namespace braxel::reduction
