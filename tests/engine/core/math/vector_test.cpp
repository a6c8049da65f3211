// Vectors: normalising, perpendiculars, closeness, products that may overwrite their inputs.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/vector.h"
#include "math_test_support.h"

using mathtest::expect_near_values;

namespace {

// The threshold lies between the last two lengths tried: 1e-36 is refused with -1 and 1e-30 is
// still accepted with 0.
TEST(Vector, NormalizeRefusesVectorsShorterThanTheThreshold) {
    struct {
        double v[3];
        int expected;
    } cases[] = {{{0, 0, 0}, -1}, {{1e-36, 0, 0}, -1}, {{3, 0, 4}, 0}, {{1e-30, 0, 0}, 0}};
    for (auto &c : cases) {
        // normalize_vector works in place, so each case gets a copy and c.v stays as the
        // reference.
        double v[3] = {c.v[0], c.v[1], c.v[2]};
        EXPECT_EQ(normalize_vector(v), c.expected);
        if (c.expected == 0) {
            EXPECT_NEAR(get_vector_length(v), 1.0, 1e-12);
        } else {
            // Tolerance 0: a refused vector has to come back exactly as it went in, not partly
            // scaled.
            expect_near_values(v, {c.v[0], c.v[1], c.v[2]}, 0);
        }
    }
}

// Each result must be worked out from the old coordinates. Storing x = 2*6 - 3*5 = -3 too early
// would turn y = 3*4 - 1*6 = 6 into 3*4 + 3*6 = 30.
TEST(Vector, CrossProductMayOverwriteEitherInput) {
    const double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};  // a x b = (-3, 6, -3)
    double into_a[3] = {1, 2, 3};
    cross_product(into_a, into_a, b);
    expect_near_values(into_a, {-3, 6, -3}, 0);
    double into_b[3] = {4, 5, 6};
    cross_product(into_b, a, into_b);
    expect_near_values(into_b, {-3, 6, -3}, 0);
}

// The smallest coordinate by absolute value becomes 0; the other two change places and the latter
// of them changes sign, as (2, -1, 3) gives (3, 0, -2).
TEST(Vector, PerpendicularDropsTheSmallestCoordinateWithItsTieRules) {
    struct {
        double v[3];
        double expected[3];
    } cases[] = {
        {{1, 2, 3}, {0, 3, -2}},    // smallest x
        {{2, -1, 3}, {3, 0, -2}},   // smallest y (by absolute value)
        {{2, 3, 1}, {3, -2, 0}},    // smallest z
        {{1, 1, 2}, {0, 2, -1}},    // x and y tie: x
        {{2, 1, 1}, {1, 0, -2}},    // y and z tie: y
        {{1, 1, 1}, {0, 1, -1}},    // all tie: x
        {{0, 0, 5}, {0, 5, 0}},
    };
    for (const auto &c : cases) {
        double out[3];
        get_perpendicular_vector(c.v, out);
        expect_near_values(out, {c.expected[0], c.expected[1], c.expected[2]}, 0);
        // The two products cancel exactly: for (2, -1, 3) they are 3*2 and -2*3.
        EXPECT_DOUBLE_EQ(dot_product(out, c.v), 0.0);
    }
}

// A difference of exactly 0.5 passes a tolerance of 0.5. The fourth difference, 0.75, fails the
// plane and the 4-long vector, while the point and the 3-long vector never look at it.
TEST(Vector, ClosenessCountsEveryCoordinateAndAcceptsExactlyTheTolerance) {
    const double a[4] = {0, 0, 0, 0}, b[4] = {0.5, -0.5, 0.25, 0.75};
    EXPECT_EQ(are_points_close(a, b, 0.5), 1);
    EXPECT_EQ(are_points_close(a, b, 0.49), 0);
    EXPECT_EQ(are_planes_close(a, b, 0.5), 0);
    EXPECT_EQ(are_vectors_close(a, b, 0.5, 3), 1);
    EXPECT_EQ(are_vectors_close(a, b, 0.5, 4), 0);
}

TEST(Vector, DistancesOfDoubleAndFloatPoints) {
    // The difference is (3, 4, 0), so the square is 9 + 16 = 25 and the distance 5, both exact in
    // floating point.
    const double a[3] = {1, 2, 3}, b[3] = {4, 6, 3};
    EXPECT_DOUBLE_EQ(get_square_distance(a, b), 25);
    EXPECT_DOUBLE_EQ(get_distance(a, b), 5);
    EXPECT_DOUBLE_EQ(get_distance(a, a), 0);
    const float fa[3] = {1, 2, 3}, fb[3] = {4, 6, 3};
    EXPECT_DOUBLE_EQ(get_square_distance_float(fa, fb), 25);
}

}  // namespace
