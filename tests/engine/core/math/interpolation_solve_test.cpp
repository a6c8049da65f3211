// Interpolation equations and the small linear solvers.
#include <gtest/gtest.h>

#include "core/math/interpolation.h"
#include "core/math/solve.h"
#include "core/math/vector.h"
#include "math_test_support.h"

using mathtest::expect_near_values;
using ::testing::HasSubstr;

namespace {

// Checks that three points with a value each give an equation from which the value at another
// point can be read, and that small linear systems are solved or refused. The calculation picks
// two axes by the normal, returns that choice as the type and fills eq; the evaluation needs both,
// so the tests hand them on together. Later tests pick triangles from the shared table by index,
// so its row order matters. Failures come back as -1 from the calculations and as 0 from the
// evaluation.
struct equation_case {
    const char *name;
    double points[9];
    double normal[3];
    int type;
};

// A triangle in each of the three main orientations, and a slanted one where two normal
// components tie (y wins over x, x over z).
const equation_case equations[] = {
    {"floor", {0, 0, 2, 4, 0, 2, 0, 4, 2}, {0, 0, -1}, EQUATION_TYPE_XY},
    {"wall facing y", {0, 3, 0, 4, 3, 0, 0, 3, 4}, {0, 1, 0}, EQUATION_TYPE_XZ},
    {"wall facing x", {1, 0, 0, 1, 4, 0, 1, 0, 4}, {-1, 0, 0}, EQUATION_TYPE_YZ},
    {"slanted, x and y tie", {0, 0, 0, 1, -1, 0, 0, 0, 1}, {1, 1, 0}, EQUATION_TYPE_XZ},
    {"slanted, x and z tie", {0, 0, 0, 0, 1, 0, 1, 0, -1}, {1, 0, 1}, EQUATION_TYPE_YZ},
};

TEST(InterpolationEquation, ReproducesTheValuesAndInterpolatesBetweenThem) {
    const double values[3] = {10, 30, 50};
    for (const auto &c : equations) {
        SCOPED_TRACE(c.name);
        double eq[4];
        ASSERT_EQ(calculate_polygon_interpolation_equation(c.points, values, c.normal, eq), c.type);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(get_interpolated_value_using_equation(c.points + 3 * i, eq, c.type), values[i], 1e-9);
        // Starts at zero because add_vec adds into it. Interpolation is linear, so the mean of the
        // corners must give the mean of the values, (10 + 30 + 50) / 3 = 30.
        double centre[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) add_vec(centre, c.points + 3 * i);
        mul_vec_scalar(centre, centre, 1.0 / 3);
        EXPECT_NEAR(get_interpolated_value_using_equation(centre, eq, c.type), 30, 1e-9);
    }
}

TEST(InterpolationEquation, TypesAboveTwoReadYAndZ) {
    const equation_case &wall = equations[2];
    const double values[3] = {1, 2, 3};
    double eq[4];
    ASSERT_EQ(calculate_polygon_interpolation_equation(wall.points, values, wall.normal, eq), 2);
    // The value on this wall is 1 + y/4 + z/2, so y = z = 2 gives 2.5. The 99 in x would show up
    // in the result if x were read.
    const double p[3] = {99, 2, 2};
    EXPECT_DOUBLE_EQ(get_interpolated_value_using_equation(p, eq, 5), get_interpolated_value_using_equation(p, eq, 2));
}

// The values rise evenly along the line too, so many planes fit all three points and none can be
// chosen.
TEST(InterpolationEquation, ThreePointsInALineGiveNoEquation) {
    const double points[9] = {0, 0, 0, 1, 1, 0, 2, 2, 0}, values[3] = {1, 2, 3}, normal[3] = {0, 0, 1};
    double eq[4];
    EXPECT_EQ(calculate_polygon_interpolation_equation(points, values, normal, eq), -1);
}

// One input is bad per row: the first pairs a usable equation with a negative type, the second a
// valid type with a third coefficient close to zero.
TEST(InterpolationEquation, BadTypeOrEquationIsReportedAndGivesZero) {
    struct {
        double eq[4];
        int type;
        const char *message;
    } cases[] = {
        {{1, 1, 1, 1}, -3, "get_interpolated_value_using_equation: invalid equation_type. equation_type==-3\n"},
        {{1, 1, 1e-51, 1}, 0, "get_interpolated_value_using_equation: bad equation\n"},
    };
    for (const auto &c : cases) {
        // Made anew in each round, so a message from the previous row can't satisfy this one.
        mathtest::report_capture reports;
        const double p[3] = {1, 2, 3};
        EXPECT_EQ(get_interpolated_value_using_equation(p, c.eq, c.type), 0);
        EXPECT_THAT(reports.text(), HasSubstr(c.message));
    }
}

TEST(InterpolationEquation, ClipPointsUseTheChosenValue) {
    double clip[3 * CLIP_POINT_SIZE] = {};
    const equation_case &floor = equations[0];
    for (int i = 0; i < 3; ++i) {
        copy_vec(clip + i * CLIP_POINT_SIZE, floor.points + 3 * i);
        // The value sits at index 10 of its own clip point, giving 100, 200 and 300. The points
        // lie CLIP_POINT_SIZE doubles apart, so the second one must read back 200.
        clip[i * CLIP_POINT_SIZE + 10] = 100 * (i + 1);  // blue
    }
    double eq[4];
    ASSERT_EQ(calculate_clip_point_interpolation_equation(clip, floor.normal, 10, eq), EQUATION_TYPE_XY);
    EXPECT_NEAR(get_interpolated_value_using_equation(clip + CLIP_POINT_SIZE, eq, EQUATION_TYPE_XY), 200, 1e-9);

    // A value number beyond the clip point would read the next point's (or foreign) memory.
    mathtest::report_capture reports;
    EXPECT_EQ(calculate_clip_point_interpolation_equation(clip, floor.normal, 11, eq), -1);
    EXPECT_EQ(calculate_clip_point_interpolation_equation(clip, floor.normal, -1, eq), -1);
    EXPECT_THAT(reports.text(), HasSubstr("calculate_clip_point_interpolation_equation: value index 11 out of range\n"));
}

TEST(Solver, CramersRuleForTwoAndThreeUnknowns) {
    // 2x + y = 5, x - 3y = -8  ->  x = 1, y = 3
    const double m2[16] = {2, 1, 0, 0, 1, -3, 0, 0};
    const double r2[2] = {5, -8};
    // The 77 must survive the first call: two unknowns write two results.
    double out[3] = {0, 0, 77};
    ASSERT_EQ(solve_equations(2, out, m2, r2), 0);
    expect_near_values(out, {1, 3, 77}, 1e-12);

    // x + y + z = 6, 2y + 5z = -4, 2x + 5y - z = 27  ->  (5, 3, -2)
    const double m3[16] = {1, 1, 1, 0, 0, 2, 5, 0, 2, 5, -1, 0, 0, 0, 0, 1};
    const double r3[3] = {6, -4, 27};
    ASSERT_EQ(solve_equations(3, out, m3, r3), 0);
    expect_near_values(out, {5, 3, -2}, 1e-12);
}

TEST(Solver, SingularSystemsAndOtherOrdersFail) {
    // The second row is twice the first, and the upper left 2 by 2 part has determinant 1 * 4 - 2
    // * 2 = 0, so the same matrix fails for both orders.
    const double singular[16] = {1, 2, 3, 0, 2, 4, 6, 0, 1, 1, 1, 0, 0, 0, 0, 1};
    const double r[3] = {1, 2, 3};
    double out[3] = {7, 7, 7};
    EXPECT_EQ(solve_equations(3, out, singular, r), -1);
    EXPECT_EQ(solve_equations(2, out, singular, r), -1);
    // A failed solve leaves out as it was, so a caller must check the result before using it.
    expect_near_values(out, {7, 7, 7}, 0);

    mathtest::report_capture reports;
    EXPECT_EQ(solve_equations(4, out, singular, r), -1);
    EXPECT_THAT(reports.text(), HasSubstr("solve_equations: unsupported order\n"));
}

}  // namespace
