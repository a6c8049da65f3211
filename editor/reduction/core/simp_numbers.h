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

inline double &q_at(Quadric4 &q, int i, int j) { return q[static_cast<std::size_t>((i - 1) * 4 + j - 1)]; }
inline double q_at(const Quadric4 &q, int i, int j) { return q[static_cast<std::size_t>((i - 1) * 4 + j - 1)]; }

// Adds p · pᵀ entry by entry; each of the six off-diagonal products is formed once and added to
// both mirror entries.
inline void add_plane_quadric(Quadric4 &q, const std::array<double, 4> &p) {
    for (int i = 1; i <= 4; ++i) {
        double d = p[static_cast<std::size_t>(i - 1)] * p[static_cast<std::size_t>(i - 1)];
        q_at(q, i, i) = fin(q_at(q, i, i) + d);
        for (int j = i + 1; j <= 4; ++j) {
            double prod = p[static_cast<std::size_t>(i - 1)] * p[static_cast<std::size_t>(j - 1)];
            q_at(q, i, j) = fin(q_at(q, i, j) + prod);
            q_at(q, j, i) = fin(q_at(q, j, i) + prod);
        }
    }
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
