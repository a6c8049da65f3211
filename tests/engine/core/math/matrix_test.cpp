// Matrices: products, inverses and transforms against hand-computed values.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "math_test_support.h"

using mathtest::expect_near_values;
using ::testing::HasSubstr;

namespace {

// Pins down the matrix functions on flat arrays of sixteen doubles, where row r starts at index 4
// * r, points are multiplied as row vectors and a translation sits in elements 12 to 14. Most
// tests build a matrix with an init function, run one operation and compare the output with
// numbers worked out by hand. Output arrays are often filled with a marker value first, so that a
// stray write shows up. A and B feed the product tests and are never written. The later tests
// cover axis systems and rotations about an arbitrary line, which report refusal by returning -1.
const double A[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// B scales the first two columns and also mixes in rows 2 and 3 of the other factor, so swapped
// operands or a transposed result cannot pass. First value of the product: 1*2 + 2*0 + 3*1 + 4*0 =
// 5.
const double B[16] = {2, 0, 0, 0, 0, 3, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1};
// A x B, worked by hand: row r of A times the columns of B.
const double A_TIMES_B[16] = {5, 10, 3, 4, 17, 26, 7, 8, 29, 42, 11, 12, 41, 58, 15, 16};

TEST(Matrix, ProductAgainstHandComputedValues) {
    double out[16];
    mul_mat_mat(out, A, B);
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(out[i], A_TIMES_B[i]) << i;
}

// Callers may pass the same array as output and input. A product that wrote straight into out
// would read already changed values for the later sums, so both the left and the right operand are
// tried as the target.
TEST(Matrix, ProductMayOverwriteEitherInput) {
    double left[16], right[16];
    copy_mat(left, A);
    mul_mat_mat(left, left, B);
    copy_mat(right, B);
    mul_mat_mat(right, A, right);
    for (int i = 0; i < 16; ++i) {
        EXPECT_DOUBLE_EQ(left[i], A_TIMES_B[i]) << i;
        EXPECT_DOUBLE_EQ(right[i], A_TIMES_B[i]) << i;
    }
    double in_place[16];
    copy_mat(in_place, A);
    mul_mat_in_place(in_place, B);
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(in_place[i], A_TIMES_B[i]) << i;
}

// Only the upper left 3x3 block takes part. Value 1 shows it: 1*0 + 2*3 + 3*0 = 6, where the full
// product has 10 because the fourth column of A adds 4*1.
TEST(Matrix, ThreeByThreeProductLeavesTheRestOfOutAlone) {
    double out[16];
    for (double &v : out) v = -7;
    mul_mat3_mat3(out, A, B);
    const double expected3[9] = {5, 6, 3, 17, 18, 7, 29, 30, 11};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) EXPECT_DOUBLE_EQ(out[4 * row + col], expected3[3 * row + col]);
    // These are the fourth column and the fourth row, which must still hold the marker.
    for (int i : {3, 7, 11, 12, 13, 14, 15}) EXPECT_DOUBLE_EQ(out[i], -7) << i;
}

// Each case turns one axis a quarter turn into the next in the cycle y to z, z to x, x to y. A
// sign error in one of the three matrices would give the opposite axis.
TEST(Matrix, RotationsTurnCounterClockwiseSeenFromThePositiveAxis) {
    struct {
        void (*init)(double *, double);
        double point[3];
        double expected[3];
    } cases[] = {
        {init_rotate_x_mat, {0, 1, 0}, {0, 0, 1}},
        {init_rotate_y_mat, {0, 0, 1}, {1, 0, 0}},
        {init_rotate_z_mat, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto &c : cases) {
        double m[16], p[3];
        // These init functions take radians. The cosine of M_PI / 2 is not exactly zero in
        // doubles, hence the small tolerance below.
        c.init(m, M_PI / 2);
        mul_vec_mat3(p, c.point, m);
        expect_near_values(p, {c.expected[0], c.expected[1], c.expected[2]}, 1e-15);
    }
}

TEST(Matrix, DeterminantAndThreeByThreeInverse) {
    // The nines lie outside the 3x3 block and must not count: the determinant is 2 * 4 * 5 = 40.
    const double m[16] = {2, 0, 0, 9, 0, 4, 1, 9, 0, 0, 5, 9, 9, 9, 9, 9};
    EXPECT_DOUBLE_EQ(get_mat_determinant(m), 40);
    double inv[16];
    for (double &v : inv) v = -1;
    ASSERT_EQ(invert_mat3(inv, m), 0);
    // Inverse of [[2,0,0],[0,4,1],[0,0,5]] by hand.
    const double expected[9] = {0.5, 0, 0, 0, 0.25, -0.05, 0, 0, 0.2};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) EXPECT_NEAR(inv[4 * row + col], expected[3 * row + col], 1e-15);
    EXPECT_DOUBLE_EQ(inv[3], -1);
    EXPECT_DOUBLE_EQ(inv[15], -1);
}

TEST(Matrix, InverseOfRotationWithTranslation) {
    double m[16], inverse[16], both[16];
    init_rotate_z_mat(m, M_PI / 2);
    set_mat_translation(m, 1, 2, 3);
    ASSERT_EQ(invert_mat(inverse, m), 0);
    // Row 3 is -t turned by the inverse rotation (-90 degrees about z): (-1, -2, -3) -> (-2, 1, -3).
    expect_near_values(inverse + 12, {-2, 1, -3, 1}, 1e-15);
    // The last value of the first row has to be exactly zero, so that the inverse adds nothing to
    // w.
    expect_near_values(inverse + 3, {0}, 0);
    mul_mat_mat(both, m, inverse);
    double identity[16];
    init_identity_mat(identity);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(both[i], identity[i], 1e-15) << i;
}

TEST(Matrix, SingularMatricesAreNotInverted) {
    // A zero scale in y makes the determinant zero for both the full and the 3x3 inverse.
    const double zero_scale_v[3] = {1, 0, 1};
    double m[16], out[16];
    init_scale_mat(m, zero_scale_v);
    for (double &v : out) v = 42;
    EXPECT_EQ(invert_mat(out, m), -1);
    EXPECT_EQ(invert_mat3(out, m), -1);
    // Checked after both calls, so neither of them may touch out before it has found the matrix
    // singular.
    for (double v : out) EXPECT_DOUBLE_EQ(v, 42);
}

TEST(Matrix, HomogeneousTransformDividesByW) {
    double m[16];
    init_identity_mat(m);
    // With m[12] = 4 the undivided x is 2 + 4 = 6, and dividing by w' = 2 gives 3. Here y and z
    // are just halved, to 2 and 3.
    m[15] = 2;  // w' = 2
    m[12] = 4;
    double p[3] = {2, 4, 6};
    mul_vec_mat3(p, p, m);
    expect_near_values(p, {3, 2, 3});
    double q[3] = {2, 4, 6};
    mul_vec_mat2(q, m);
    expect_near_values(q, {3, 2, 3});
}

TEST(Matrix, DivisionByZeroStoresTheUndividedValuesAndWarns) {
    double m[16];
    init_identity_mat(m);
    // With the rest of the last column already zero, w' is 0 for every point.
    m[15] = 0;
    {
        // Each capture lives in its own block, so the second check reads only what mul_vec_mat2
        // reported.
        mathtest::report_capture reports;
        double p[3] = {1, 2, 3};
        mul_vec_mat3(p, p, m);
        expect_near_values(p, {1, 2, 3}, 0);
        std::string text = reports.text();
        EXPECT_THAT(text, HasSubstr("mul_vec_mat3: devision by zero\n"));
        EXPECT_THAT(text, HasSubstr("\t res=(1.000000, 2.000000, 3.000000) should be close to zero\n"));
        EXPECT_THAT(text, HasSubstr("\t vec=(1.000000, 2.000000, 3.000000)\n"));
        // This is the last row of m, all zeros now that m[15] has been cleared.
        EXPECT_THAT(text, HasSubstr("    mat=(0.000000, 0.000000, 0.000000, 0.000000)\n"));
    }
    {
        mathtest::report_capture reports;
        double p[3] = {1, 2, 3};
        mul_vec_mat2(p, m);
        expect_near_values(p, {1, 2, 3}, 0);
        EXPECT_THAT(reports.text(), HasSubstr("mul_vec_mat2: devision by zero\n"));
    }
}

TEST(Matrix, TheDivisionDumpKeepsWholeLinesForHugeValues) {
    double m[16];
    init_identity_mat(m);
    m[15] = 0;
    // Each value prints as a sign, 309 digits, a point and six decimals, 317 characters, so the
    // row runs to well over a thousand.
    for (int i : {0, 1, 2, 3}) m[i] = -1.7e308;  // a row of the longest texts %lf gives
    mathtest::report_capture reports;
    // A zero point also keeps the huge m[3] out of w', which would otherwise not be zero and no
    // dump would be made.
    double p[3] = {0, 0, 0};  // w' is m15 = 0
    mul_vec_mat3(p, p, m);
    std::string row = "    mat=(";
    for (int i = 0; i < 4; ++i) row += std::to_string(m[i]) + (i < 3 ? ", " : ")\n");
    // Makes sure the row really is long enough to put the dump's buffering to the test.
    ASSERT_GT(row.size(), 1000u);
    // The next row is part of the match, which proves that the long line ended with its newline
    // and that the dump went on.
    EXPECT_THAT(reports.text(), HasSubstr(row + "    mat=(0.000000, 1.000000, 0.000000, 0.000000)\n"));
}

TEST(Matrix, RotatingADirectionIgnoresTheTranslation) {
    double m[16];
    init_rotate_z_mat(m, M_PI / 2);
    set_mat_translation(m, 10, 10, 10);
    double d[3] = {1, 0, 0}, out[3];
    // Had the translation been applied, the result would be (10, 11, 10). Both the form with a
    // separate output and the one that works in place are tried.
    rotate_vec_by_mat_to(out, d, m);
    expect_near_values(out, {0, 1, 0}, 1e-15);
    rotate_vec_by_mat(d, m);
    expect_near_values(d, {0, 1, 0}, 1e-15);
}

TEST(AxisSystem, RebuildsOneZeroAxisAndKeepsTheDirectionOfX) {
    // x only needs scaling. y must lose its part along x, from (1, 3, 0) to (0, 1, 0), and z comes
    // from x cross y = (0, 0, 6), scaled to unit length.
    double x[3] = {2, 0, 0}, y[3] = {1, 3, 0}, z[3] = {0, 0, 0};
    ASSERT_EQ(orthonormalize_axis_system(x, y, z), 0);
    expect_near_values(x, {1, 0, 0});
    expect_near_values(y, {0, 1, 0});
    expect_near_values(z, {0, 0, 1});
}

TEST(AxisSystem, RefusesTwoZeroAxesOrParallelAxesAndWritesNothing) {
    double x[3] = {1, 0, 0}, y[3] = {0, 0, 0}, z[3] = {0, 0, 0};
    EXPECT_EQ(orthonormalize_axis_system(x, y, z), -1);
    double px[3] = {1, 0, 0}, py[3] = {2, 0, 0}, pz[3] = {3, 0, 0};
    EXPECT_EQ(orthonormalize_axis_system(px, py, pz), -1);
    // py is not of unit length, so normalizing it before the refusal would show here as (1, 0, 0).
    expect_near_values(py, {2, 0, 0}, 0);
}

TEST(RotationAroundLine, TurnsCounterClockwiseLookingFromTheEndTowardsTheStart) {
    struct {
        // The angle is in degrees here, unlike in the single axis rotations. In the first case the
        // point lies at (1, 0, 0) from the line, is turned to (0, 1, 0) and ends at (1, 1, 0) once
        // the line's position is added back.
        double p0[3], p1[3], degrees, point[3], expected[3];
    } cases[] = {
        {{1, 0, 0}, {1, 0, 1}, 90, {2, 0, 0}, {1, 1, 0}},   // vertical line through (1, 0, 0)
        {{1, 0, 0}, {1, 0, -1}, 90, {2, 0, 0}, {1, -1, 0}},  // the same line, run downwards
        {{0, 0, 0}, {1, 1, 1}, 120, {1, 0, 0}, {0, 1, 0}},   // the diagonal: x -> y -> z
        {{5, 5, 5}, {6, 5, 5}, 180, {5, 6, 7}, {5, 4, 3}},
    };
    for (const auto &c : cases) {
        double m[16], p[3];
        ASSERT_EQ(init_rotate_around_line_mat(m, c.p0, c.p1, c.degrees), 0);
        mul_vec_mat3(p, c.point, m);
        expect_near_values(p, {c.expected[0], c.expected[1], c.expected[2]}, 1e-12);
    }
}

TEST(RotationAroundLine, ALineWithoutDirectionIsRefused) {
    const double p[3] = {1, 2, 3};
    double m[16];
    EXPECT_EQ(init_rotate_around_line_mat(m, p, p, 30), -1);
}

}  // namespace
