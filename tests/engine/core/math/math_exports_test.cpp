// The math exports as a caller of the library sees them.
#include <gtest/gtest.h>

#include <cmath>

#include "math_test_support.h"
#include "vornix.h"
#include "vxplatform/messages.h"

using mathtest::expect_near_values;
using ::testing::HasSubstr;

namespace {

// Calls the exported math functions with plain arrays of doubles and checks results, out arrays
// and reports as a caller would meet them. Points and vectors are three doubles, and planes are
// four, a, b, c, d with ax + by + cz + d = 0, as in this ground plane z = 0. The tests fix three
// parts of the contract: what is returned on bad input, whether out is then cleared or left alone,
// and where out may share memory with an input. These differ from one export to another, so they
// are checked one by one.
double GROUND[4] = {0, 0, 1, 0};

// The result says whether the segment itself reaches the plane, ends included; out holds the point
// where the whole line meets it, even when the result is 0. For the slanted row the heights 3 and
// -1 put the crossing at 3/4 of the way, so x = 1 + 0.75 * 2 = 2.5.
TEST(MathExports, SegmentAgainstPlane) {
    struct {
        const char *name;
        double p0[3], p1[3];
        int result;
        double out[3];
    } cases[] = {
        {"crossing", {0, 0, 1}, {0, 0, -1}, 1, {0, 0, 0}},
        {"slanted crossing", {1, 1, 3}, {3, 1, -1}, 1, {2.5, 1, 0}},
        {"line meets the plane beyond the segment", {0, 0, 1}, {0, 0, 3}, 0, {0, 0, 0}},
        {"line meets the plane before the segment", {4, 0, -1}, {4, 0, -3}, 0, {4, 0, 0}},
        {"touching at the start", {2, 2, 0}, {2, 2, 5}, 1, {2, 2, 0}},
        {"touching at the end", {2, 2, 5}, {2, 2, 0}, 1, {2, 2, 0}},
        {"parallel: out = p0", {1, 2, 3}, {4, 5, 3}, 0, {1, 2, 3}},
        {"on the plane: out = p0", {1, 2, 0}, {4, 5, 0}, 0, {1, 2, 0}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        double out[3] = {9, 9, 9};
        EXPECT_EQ(VORNIX_math_does_segment_intersect_plane(GROUND, c.p0, c.p1, out), c.result);
        expect_near_values(out, {c.out[0], c.out[1], c.out[2]});
    }
}

// The crossing lies halfway between the ends, so p0 must be read in full before the result is
// written over it.
TEST(MathExports, OutMayBeAnEndPointOfTheSegment) {
    double p0[3] = {0, 0, 2}, p1[3] = {0, 0, -2};
    EXPECT_EQ(VORNIX_math_does_segment_intersect_plane(GROUND, p0, p1, p0), 1);
    expect_near_values(p0, {0, 0, 0});
}

// The direction is mirrored as d - 2 (d . n) n with n brought to length 1, and the result has
// length 1 too. For n = (0, 0, 1) and d = (1, 0, -1), d . n is -1, which gives (1, 0, 1), then (r,
// 0, r).
TEST(MathExports, ReflectedDirection) {
    const double r = 1 / std::sqrt(2.0);
    struct {
        double normal[3], dir[3];
        int result;
        double out[3];
    } cases[] = {
        {{0, 0, 1}, {1, 0, -1}, 0, {r, 0, r}},
        {{0, 0, 1}, {0, 0, -5}, 0, {0, 0, 1}},
        {{0, 0, 1}, {0, 0, 1}, 0, {0, 0, -1}},
        {{0, 0, 7}, {1, 0, -1}, 0, {r, 0, r}},     // the normal need not be of length 1
        {{0, -3, 0}, {2, 2, 0}, 0, {r, -r, 0}},
        {{0, 0, 0}, {1, 0, 0}, -1, {5, 5, 5}},     // no normal: out untouched
        {{0, 0, 1}, {0, 0, 0}, -1, {5, 5, 5}},     // no direction: out untouched
    };
    for (auto &c : cases) {
        // The 5s show that a refused call leaves out alone.
        double out[3] = {5, 5, 5};
        EXPECT_EQ(VORNIX_math_get_reflected_direction(c.normal, c.dir, out), c.result);
        expect_near_values(out, {c.out[0], c.out[1], c.out[2]}, 1e-12);
    }
}

TEST(MathExports, DistanceToALine) {
    // The line is the z axis and has no ends, so the height 12 does not matter: sqrt(9 + 16) = 5.
    double p[3] = {3, 4, 12}, p0[3] = {0, 0, 0}, p1[3] = {0, 0, 1};
    EXPECT_NEAR(VORNIX_math_get_distance_between_point_and_line(p, p0, p1), 5, 1e-12);
    EXPECT_NEAR(VORNIX_math_get_distance_between_point_and_line(p0, p0, p1), 0, 0);
}

// The core function reports the line and returns -1; the export adds its own report and turns that
// into 1e300. A caller comparing with a limit then doesn't take the broken line for a near one.
TEST(MathExports, DistanceToADegenerateLineIsHuge) {
    struct {
        double p0[3], p1[3];
    } cases[] = {{{1, 2, 3}, {1, 2, 3}}, {{0, 0, 0}, {9e-11, -9e-11, 9e-11}}};
    for (auto &c : cases) {
        mathtest::report_capture reports;
        double p[3] = {5, 5, 5};
        EXPECT_EQ(VORNIX_math_get_distance_between_point_and_line(p, c.p0, c.p1), 1e300);
        std::string text = reports.text();
        EXPECT_THAT(text, HasSubstr("get_square_distance_between_point_and_line: illegal line\n"));
        EXPECT_THAT(text, HasSubstr("VORNIX_math_get_distance_between_point_and_line: internal error\n"));
    }
}

// Written component by component, out over a would spoil the input: with -3 already in a[0], the
// second component would be 3 * 4 + 3 * 6 = 30 instead of 6. The inputs are set up anew in each
// round because two of the rows overwrite them.
TEST(MathExports, CrossMayWriteOverEitherInput) {
    struct {
        const char *name;
        int alias;  // 0: a separate out, 1: out is a, 2: out is b
    } cases[] = {{"separate", 0}, {"out is a", 1}, {"out is b", 2}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        double a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, separate[3];
        double *out = c.alias == 1 ? a : c.alias == 2 ? b : separate;
        EXPECT_EQ(VORNIX_math_cross(a, b, out), out);
        expect_near_values(out, {-3, 6, -3}, 0);
    }
    // With either pointer null the call returns null and leaves a unchanged.
    double a[3] = {1, 0, 0};
    EXPECT_EQ(VORNIX_math_cross(a, nullptr, a), nullptr);
    EXPECT_EQ(VORNIX_math_cross(a, a, nullptr), nullptr);
    expect_near_values(a, {1, 0, 0}, 0);
}

TEST(MathExports, VectorBasics) {
    double v[3] = {3, 0, 4}, w[3] = {1, 2, 3}, zero[3] = {0, 0, 0};
    EXPECT_DOUBLE_EQ(VORNIX_math_product(v, w), 15);
    EXPECT_DOUBLE_EQ(VORNIX_math_product(v, nullptr), 0);
    EXPECT_DOUBLE_EQ(VORNIX_math_get_vector_length(v), 5);
    EXPECT_DOUBLE_EQ(VORNIX_math_get_vector_length(zero), 0);
    EXPECT_DOUBLE_EQ(VORNIX_math_get_square_distance(v, w), 4 + 4 + 1);
    EXPECT_DOUBLE_EQ(VORNIX_math_get_distance(v, w), 3);
    // Works in place, so it comes after the checks that need v as (3, 0, 4). A vector of length 0
    // has no direction and gives -1.
    EXPECT_EQ(VORNIX_math_normalize_vector(v), 0);
    expect_near_values(v, {0.6, 0, 0.8});
    EXPECT_EQ(VORNIX_math_normalize_vector(zero), -1);
    EXPECT_EQ(VORNIX_math_normalize_vector(nullptr), -1);
}

TEST(MathExports, PlanesAndSides) {
    double p0[3] = {0, 0, 1}, p1[3] = {0, 1, 1}, p2[3] = {1, 0, 1}, plane[4];
    // The order of the points sets the side the normal faces; this order gives +z, and d = -1 puts
    // the plane at z = 1.
    ASSERT_EQ(VORNIX_math_points_to_plane(plane, p0, p1, p2), 0);
    expect_near_values(plane, {0, 0, 1, -1});
    double above[3] = {5, 5, 1.5}, on[3] = {5, 5, 1}, below[3] = {5, 5, 0.5};
    // The results are 3 on the side the normal points to, 2 behind it and 1 on the plane. The last
    // argument is a tolerance that includes its limit: the point 0.5 above counts as on the plane
    // with 0.5.
    EXPECT_EQ(VORNIX_math_get_plane_point_relations(plane, above, 0), 3);
    EXPECT_EQ(VORNIX_math_get_plane_point_relations(plane, below, 0), 2);
    EXPECT_EQ(VORNIX_math_get_plane_point_relations(plane, on, 0), 1);
    EXPECT_EQ(VORNIX_math_get_plane_point_relations(plane, above, 0.5), 1);

    double collinear[3] = {0, 0, 3};
    // Planted so that the check below shows the failed call clearing d.
    plane[3] = 7;
    EXPECT_EQ(VORNIX_math_points_to_plane(plane, p0, collinear, p0), -1);
    EXPECT_DOUBLE_EQ(plane[3], 0);

    double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
    // The same three points turn one way seen along up and the other way seen along down; without
    // a direction the result here agrees with down.
    EXPECT_EQ(VORNIX_math_is_clockwise_from_direction(up, p0, p1, p2), 0);
    EXPECT_EQ(VORNIX_math_is_clockwise_from_direction(down, p0, p1, p2), 1);
    EXPECT_EQ(VORNIX_math_is_clockwise(p0, p1, p2), 1);
    EXPECT_EQ(VORNIX_math_is_clockwise(p2, p1, p0), 0);
}

TEST(MathExports, PointsOnLinesAndSegments) {
    double p0[3] = {0, 0, 0}, p1[3] = {0, 1, 1}, mid[3] = {0, 0.5, 0.5}, past[3] = {0, 2, 2};
    EXPECT_EQ(VORNIX_math_is_point_on_segment(mid, p0, p1), 1);
    EXPECT_EQ(VORNIX_math_is_point_on_segment(past, p0, p1), 0);
    // The foot is (p . d) / (d . d) = 2 / 2 = 1 times the direction (0, 1, 1). The failing call
    // below must clear out, which still holds this point.
    double p[3] = {5, 0, 2}, out[3] = {9, 9, 9};
    EXPECT_EQ(VORNIX_math_get_closest_point_on_line(p, p0, p1, out), 0);
    expect_near_values(out, {0, 1, 1});
    mathtest::report_capture reports;
    EXPECT_EQ(VORNIX_math_get_closest_point_on_line(p, p0, p0, out), -1);
    expect_near_values(out, {0, 0, 0}, 0);
}

TEST(MathExports, InterpolationPair) {
    // A ramp rising in x: the value is 10 x + 1 on the plane z = 0.
    double points[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0}, values[3] = {1, 11, 1}, normal[3] = {0, 0, 1}, eq[4];
    int type = VORNIX_math_calculate_polygon_interpolation_equation(points, values, normal, eq);
    ASSERT_EQ(type, 0);
    // Gives 10 * 0.3 + 1 = 4; y must have no effect, as the ramp rises only in x.
    double p[3] = {0.3, 0.9, 0};
    EXPECT_NEAR(VORNIX_math_get_interpolated_value_using_equation(p, eq, type), 4, 1e-12);
    mathtest::report_capture reports;
    // The calculation returns -1 when it fails, so a caller that passes the type on unchecked gets
    // 0 and a report.
    EXPECT_EQ(VORNIX_math_get_interpolated_value_using_equation(p, eq, -1), 0);
}

// The value for a refusal depends on the export: 0 for measures and yes or no questions, -1 for
// calls that return a status, and 1e300 for the distance to a line. The refusal goes to the report
// text, and box_recorder shows that no message box opens.
TEST(MathExports, NullArraysAreRefusedWithoutACrashOrABox) {
    vxp::box_recorder boxes;
    mathtest::report_capture reports;
    double v[4] = {1, 2, 3, 4};
    EXPECT_EQ(VORNIX_math_get_square_distance(v, nullptr), 0);
    EXPECT_EQ(VORNIX_math_get_distance(nullptr, v), 0);
    EXPECT_EQ(VORNIX_math_does_segment_intersect_plane(v, v, v, nullptr), 0);
    EXPECT_EQ(VORNIX_math_get_distance_between_point_and_line(v, nullptr, v), 1e300);
    EXPECT_EQ(VORNIX_math_get_closest_point_on_line(v, v, v, nullptr), -1);
    EXPECT_EQ(VORNIX_math_is_point_on_segment(nullptr, v, v), 0);
    EXPECT_EQ(VORNIX_math_points_to_plane(nullptr, v, v, v), -1);
    EXPECT_EQ(VORNIX_math_get_plane_point_relations(nullptr, v, 0), 0);
    EXPECT_EQ(VORNIX_math_is_clockwise(v, v, nullptr), 0);
    EXPECT_EQ(VORNIX_math_is_clockwise_from_direction(nullptr, v, v, v), 0);
    EXPECT_EQ(VORNIX_math_get_reflected_direction(v, v, nullptr), -1);
    EXPECT_EQ(VORNIX_math_get_vector_length(nullptr), 0);
    // v is shorter than the nine doubles of a triangle, so the null eq has to be refused before
    // the points are read.
    EXPECT_EQ(VORNIX_math_calculate_polygon_interpolation_equation(v, v, v, nullptr), -1);
    EXPECT_EQ(VORNIX_math_get_interpolated_value_using_equation(v, nullptr, 0), 0);
    EXPECT_THAT(reports.text(), HasSubstr("VORNIX_math_points_to_plane: NULL argument\n"));
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
