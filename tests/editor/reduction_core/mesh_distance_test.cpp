// The benchmark's Hausdorff sampler: the grid finds the same nearest distance as trying every
// triangle, and the closest-point rule gives the exact distances of its regions.
#include <gtest/gtest.h>

#include <random>

#include "mesh_distance.h"

namespace {

using meshdist::P3;
using meshdist::Tri;

TEST(MeshDistance, PointToTriangleByRegion) {
    const Tri t{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    struct Case {
        P3 p;
        double sq;
    } cases[] = {
        {{0.5, 0.5, 3}, 9},       // over the face
        {{-1, -1, 0}, 2},         // beyond corner a
        {{3, -1, 0}, 2},          // beyond corner b
        {{1, -2, 1}, 5},          // beside side ab
        {{2, 2, 0}, 2},           // beside side bc
        {{-3, 1, 0}, 9},          // beside side ca
    };
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(meshdist::point_triangle_sq(c.p, t), c.sq) << c.p[0] << ' ' << c.p[1];
    // A triangle without area is measured to its sides.
    EXPECT_DOUBLE_EQ(meshdist::point_triangle_sq({1, 1, 0}, Tri{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}), 1);
}

TEST(MeshDistance, GridAgreesWithBruteForceOnSmallMeshes) {
    std::mt19937 rng(45);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int round = 0; round < 40; ++round) {
        std::vector<Tri> a, b;
        const int n = 20 + round * 5;
        for (int i = 0; i < n; ++i) {
            P3 c{u(rng) * 5, u(rng) * 5, u(rng) * (round % 3)};
            a.push_back({c, {c[0] + u(rng), c[1] + u(rng), c[2]}, {c[0], c[1] + u(rng), c[2] + u(rng)}});
            P3 d{u(rng) * 6, u(rng) * 6, u(rng)};
            b.push_back({d, {d[0] + u(rng), d[1], d[2] + u(rng)}, {d[0] + u(rng), d[1] + u(rng), d[2]}});
        }
        const std::vector<P3> sa = meshdist::samples(a, 3), sb = meshdist::samples(b, 3);
        // Points far outside the other mesh's box too.
        std::vector<P3> far = sa;
        far.push_back({40, -30, 7});
        EXPECT_EQ(meshdist::one_sided(far, b), meshdist::brute_one_sided(far, b)) << round;
        EXPECT_EQ(meshdist::one_sided(sb, a), meshdist::brute_one_sided(sb, a)) << round;
    }
}

// A mesh against an equal one reads 0, not the rounding of its surface samples; one moved by a
// small step still reads that step.
TEST(MeshDistance, EqualMeshesAreZeroApartAndAShiftedOneItsShift) {
    std::vector<Tri> torus;
    const int nu = 40, nv = 30;
    auto at = [&](int i, int j) {
        const double u = 2 * M_PI * (i % nu) / nu, v = 2 * M_PI * (j % nv) / nv;
        return P3{(10 + 3 * std::cos(v)) * std::cos(u), (10 + 3 * std::cos(v)) * std::sin(u), 3 * std::sin(v)};
    };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            torus.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            torus.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    EXPECT_GT(meshdist::one_sided(meshdist::samples(torus, 4), torus), 0);  // the rounding itself
    EXPECT_EQ(meshdist::hausdorff(torus, torus, 4), 0);
    std::vector<Tri> shifted = torus;
    for (Tri &t : shifted)
        for (P3 *p : {&t.a, &t.b, &t.c}) (*p)[2] += 1e-6;
    EXPECT_NEAR(meshdist::hausdorff(torus, shifted, 4), 1e-6, 1e-9);
}

}  // namespace
