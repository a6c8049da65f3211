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

}  // namespace braxel::reduction
