#pragma once
// The symmetric Hausdorff distance between two triangle meshes, as the reduction benchmark measures
// a result against its input: every vertex of one mesh plus a fixed density of surface samples
// (fixed seed) are measured against the other mesh's surface by the exact point-to-triangle
// distance, the nearest triangle found through a uniform grid; the larger of the two one-sided
// maxima. `brute_one_sided` tests every triangle and exists to check the grid.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace meshdist {

using P3 = std::array<double, 3>;
struct Tri {
    P3 a, b, c;
};

inline P3 sub(const P3 &a, const P3 &b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dot(const P3 &a, const P3 &b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline P3 cross(const P3 &a, const P3 &b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Squared distance from p to the closest point of the triangle (regions of the vertices, edges
// and face, as in the usual closest-point construction).
inline double point_triangle_sq(const P3 &p, const Tri &t) {
    const P3 ab = sub(t.b, t.a), ac = sub(t.c, t.a), ap = sub(p, t.a);
    auto sq = [&](const P3 &q) {
        P3 d = sub(p, q);
        return dot(d, d);
    };
    auto at = [&](double v, double w) {
        return P3{t.a[0] + ab[0] * v + ac[0] * w, t.a[1] + ab[1] * v + ac[1] * w, t.a[2] + ab[2] * v + ac[2] * w};
    };
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return sq(t.a);
    const P3 bp = sub(p, t.b);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return sq(t.b);
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return sq(at(d1 / (d1 - d3), 0));
    const P3 cp = sub(p, t.c);
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return sq(t.c);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return sq(at(0, d2 / (d2 - d6)));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        const P3 q{t.b[0] + (t.c[0] - t.b[0]) * w, t.b[1] + (t.c[1] - t.b[1]) * w, t.b[2] + (t.c[2] - t.b[2]) * w};
        return sq(q);
    }
    const double denom = va + vb + vc;
    if (denom == 0) {  // no area: the nearest of its three sides
        auto seg = [&](const P3 &u, const P3 &v) {
            P3 d = sub(v, u);
            double len = dot(d, d), s = len > 0 ? std::clamp(dot(sub(p, u), d) / len, 0.0, 1.0) : 0;
            return sq(P3{u[0] + d[0] * s, u[1] + d[1] * s, u[2] + d[2] * s});
        };
        return std::min({seg(t.a, t.b), seg(t.b, t.c), seg(t.c, t.a)});
    }
    return sq(at(vb / denom, vc / denom));
}

// The vertices of a mesh and `per_area` surface samples for each unit of area (at least one a
// triangle), from a fixed seed.
inline std::vector<P3> samples(const std::vector<Tri> &mesh, double per_area, std::uint32_t seed = 45) {
    std::vector<P3> out;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    for (const Tri &t : mesh) {
        out.push_back(t.a);
        out.push_back(t.b);
        out.push_back(t.c);
        P3 n = cross(sub(t.b, t.a), sub(t.c, t.a));
        const double area = 0.5 * std::sqrt(dot(n, n));
        const auto count = static_cast<long>(std::floor(area * per_area + u(rng)));
        for (long i = 0; i < count; ++i) {
            double r1 = u(rng), r2 = u(rng);
            if (r1 + r2 > 1) r1 = 1 - r1, r2 = 1 - r2;
            out.push_back({t.a[0] + (t.b[0] - t.a[0]) * r1 + (t.c[0] - t.a[0]) * r2,
                           t.a[1] + (t.b[1] - t.a[1]) * r1 + (t.c[1] - t.a[1]) * r2,
                           t.a[2] + (t.b[2] - t.a[2]) * r1 + (t.c[2] - t.a[2]) * r2});
        }
    }
    return out;
}

// A uniform grid over a mesh's triangles: each triangle listed in the cells its box touches.
class Grid {
public:
    explicit Grid(const std::vector<Tri> &mesh) : mesh_(mesh) {
        lo_ = {1e300, 1e300, 1e300};
        P3 hi{-1e300, -1e300, -1e300};
        for (const Tri &t : mesh)
            for (const P3 *p : {&t.a, &t.b, &t.c})
                for (int k = 0; k < 3; ++k) lo_[k] = std::min(lo_[k], (*p)[k]), hi[k] = std::max(hi[k], (*p)[k]);
        double extent = std::max({hi[0] - lo_[0], hi[1] - lo_[1], hi[2] - lo_[2], 1e-9});
        cell_ = extent / std::max(1.0, std::cbrt(static_cast<double>(mesh.size())) * 1.5);
        for (int k = 0; k < 3; ++k) n_[k] = std::max(1, static_cast<int>(std::ceil((hi[k] - lo_[k]) / cell_)) + 1);
        cells_.resize(static_cast<std::size_t>(n_[0]) * n_[1] * n_[2]);
        for (std::size_t i = 0; i < mesh.size(); ++i) {
            const Tri &t = mesh[i];
            std::array<int, 3> a, b;
            for (int k = 0; k < 3; ++k) {
                a[k] = index(std::min({t.a[k], t.b[k], t.c[k]}), k);
                b[k] = index(std::max({t.a[k], t.b[k], t.c[k]}), k);
            }
            for (int x = a[0]; x <= b[0]; ++x)
                for (int y = a[1]; y <= b[1]; ++y)
                    for (int z = a[2]; z <= b[2]; ++z) cells_[flat(x, y, z)].push_back(static_cast<std::uint32_t>(i));
        }
        stamp_.assign(mesh.size(), 0);
    }

    // The distance from p to the nearest triangle: cells in growing shells around p's cell, until
    // the next shell cannot hold anything nearer.
    double distance(const P3 &p) {
        std::array<int, 3> c;
        for (int k = 0; k < 3; ++k) c[k] = index(p[k], k);
        ++tick_;
        double best = std::numeric_limits<double>::infinity();
        const int most = std::max({n_[0], n_[1], n_[2]});
        for (int r = 0; r <= most; ++r) {
            for (int x = c[0] - r; x <= c[0] + r; ++x)
                for (int y = c[1] - r; y <= c[1] + r; ++y)
                    for (int z = c[2] - r; z <= c[2] + r; ++z) {
                        if (std::max({std::abs(x - c[0]), std::abs(y - c[1]), std::abs(z - c[2])}) != r) continue;
                        if (x < 0 || y < 0 || z < 0 || x >= n_[0] || y >= n_[1] || z >= n_[2]) continue;
                        for (std::uint32_t t : cells_[flat(x, y, z)]) {
                            if (stamp_[t] == tick_) continue;
                            stamp_[t] = tick_;
                            best = std::min(best, point_triangle_sq(p, mesh_[t]));
                        }
                    }
            // A triangle not met yet lies wholly in cells of the next shells, at least r cells away.
            if (best <= (r * cell_) * (r * cell_)) break;
        }
        return std::sqrt(best);
    }

private:
    int index(double v, int k) const { return std::clamp(static_cast<int>(std::floor((v - lo_[k]) / cell_)), 0, n_[k] - 1); }
    std::size_t flat(int x, int y, int z) const {
        return (static_cast<std::size_t>(x) * n_[1] + static_cast<std::size_t>(y)) * n_[2] + static_cast<std::size_t>(z);
    }
    const std::vector<Tri> &mesh_;
    P3 lo_;
    double cell_ = 1;
    std::array<int, 3> n_{};
    std::vector<std::vector<std::uint32_t>> cells_;
    std::vector<std::uint32_t> stamp_;
    std::uint32_t tick_ = 0;
};

inline double one_sided(const std::vector<P3> &from, const std::vector<Tri> &to) {
    Grid grid(to);
    double worst = 0;
    for (const P3 &p : from) worst = std::max(worst, grid.distance(p));
    return worst;
}

inline double brute_one_sided(const std::vector<P3> &from, const std::vector<Tri> &to) {
    double worst = 0;
    for (const P3 &p : from) {
        double best = std::numeric_limits<double>::infinity();
        for (const Tri &t : to) best = std::min(best, point_triangle_sq(p, t));
        worst = std::max(worst, std::sqrt(best));
    }
    return worst;
}

// The diagonal of the box around both meshes.
inline double diagonal(const std::vector<Tri> &a, const std::vector<Tri> &b) {
    P3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    for (const std::vector<Tri> *mesh : {&a, &b})
        for (const Tri &t : *mesh)
            for (const P3 *p : {&t.a, &t.b, &t.c})
                for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], (*p)[k]), hi[k] = std::max(hi[k], (*p)[k]);
    const P3 d = sub(hi, lo);
    return d[0] >= 0 ? std::sqrt(dot(d, d)) : 0;
}

// A sample placed on a triangle lies off it by the rounding of its placing and of the closest-point
// construction, some 1e-15 of the mesh's size: distances below 1e-12 of the diagonal are that
// rounding, and a mesh measured against an equal one reads exactly 0.
inline double hausdorff(const std::vector<Tri> &a, const std::vector<Tri> &b, double per_area) {
    const double d = std::max(one_sided(samples(a, per_area), b), one_sided(samples(b, per_area), a));
    return d <= 1e-12 * diagonal(a, b) ? 0 : d;
}

}  // namespace meshdist
