// Lines, segments, orientation of three points, and boxes.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/box.h"
#include "core/math/line.h"
#include "core/math/matrix.h"
#include "math_test_support.h"

using mathtest::expect_near_values;
using ::testing::HasSubstr;

namespace {

// Checks the geometry of lines, segments, point order and axis-aligned boxes against small tables
// worked out by hand. Each table row goes through the related functions together, so a closest
// point and its squared distance, or the quick box test and the exact one, are checked on the same
// input. Out arrays are filled with 9 beforehand to show that a failure or a miss clears them.
// Refused input is recognised by the return value and by the text caught in a report_capture.
const double ORIGIN[3] = {0, 0, 0};
const double X10[3] = {10, 0, 0};

// Line and segment differ only where the foot falls outside the two ends. For (-2, 0, 1) the
// line's foot is (-2, 0, 0) at square distance 1, while the segment stops at its start, giving 4 +
// 1 = 5.
TEST(Line, DistancesAndClosestPoints) {
    struct {
        double p[3];
        double line_foot[3], segment_point[3];
        double line_square, segment_square;
    } cases[] = {
        {{3, 4, 0}, {3, 0, 0}, {3, 0, 0}, 16, 16},
        {{-2, 0, 1}, {-2, 0, 0}, {0, 0, 0}, 1, 5},
        {{13, 0, 4}, {13, 0, 0}, {10, 0, 0}, 16, 25},
        {{10, 3, 0}, {10, 0, 0}, {10, 0, 0}, 9, 9},  // foot exactly at the end
    };
    for (const auto &c : cases) {
        double out[3];
        EXPECT_EQ(get_closest_point_on_line(c.p, ORIGIN, X10, out), 0);
        expect_near_values(out, {c.line_foot[0], c.line_foot[1], c.line_foot[2]});
        EXPECT_EQ(get_closest_point_on_segment(c.p, ORIGIN, X10, out), 0);
        expect_near_values(out, {c.segment_point[0], c.segment_point[1], c.segment_point[2]});
        EXPECT_NEAR(get_square_distance_between_point_and_line(c.p, ORIGIN, X10), c.line_square, 1e-9);
        EXPECT_NEAR(get_square_distance_between_point_and_segment(c.p, ORIGIN, X10), c.segment_square, 1e-9);
    }
}

// Two points count as illegal not only when equal but also when they almost coincide, as ORIGIN
// and q do. The result -1 can't be mistaken for a square distance, which is never negative.
TEST(Line, AnIllegalLineIsRefusedByEveryOperation) {
    const double p[3] = {1, 1, 1}, q[3] = {5e-11, -5e-11, 0};
    struct {
        const char *message;
        // One signature for all operations; those that return an int are wrapped and their result
        // converted to double.
        double (*run)(const double *, const double *);
    } cases[] = {
        {"get_square_distance_between_point_and_line: illegal line\n",
         [](const double *a, const double *b) { return get_square_distance_between_point_and_line(X10, a, b); }},
        {"get_closest_point_on_line: illegal line\n",
         [](const double *a, const double *b) {
             double out[3] = {9, 9, 9};
             int r = get_closest_point_on_line(X10, a, b, out);
             // The sum starts at 27, so 0 shows that out was cleared although the call failed.
             EXPECT_EQ(out[0] + out[1] + out[2], 0);
             return double(r);
         }},
        {"get_closest_point_on_segment: illegal line\n",
         [](const double *a, const double *b) {
             double out[3] = {9, 9, 9};
             int r = get_closest_point_on_segment(X10, a, b, out);
             EXPECT_EQ(out[0] + out[1] + out[2], 0);
             return double(r);
         }},
        {"get_closest_point_on_segment: illegal line\n",
         [](const double *a, const double *b) { return get_square_distance_between_point_and_segment(X10, a, b); }},
    };
    for (const auto &c : cases) {
        mathtest::report_capture reports;
        EXPECT_EQ(c.run(ORIGIN, q), -1);
        EXPECT_EQ(c.run(p, p), -1);
        EXPECT_THAT(reports.text(), HasSubstr(c.message));
    }
}

// Both ends belong to the segment, and a point on the same line but past an end does not. There is
// a small tolerance: 0.000001 off the line still passes, 0.1 does not.
TEST(Segment, PointOnSegment) {
    const double p0[3] = {0, 0, 0}, p1[3] = {0, 1, 1};
    struct {
        double p[3];
        int expected;
    } cases[] = {
        {{0, 0.5, 0.5}, 1}, {{0, 0, 0}, 1},    {{0, 1, 1}, 1},        {{0, 1.1, 1.1}, 0},
        {{0, -0.1, -0.1}, 0}, {{0, 0.5, 0.6}, 0}, {{0, 0.5, 0.500001}, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(is_point_on_segment(c.p, p0, p1), c.expected) << c.p[1] << ", " << c.p[2];
    // A segment without length is its first point.
    EXPECT_EQ(is_point_on_segment(p0, p0, p0), 1);
    EXPECT_EQ(is_point_on_segment(p1, p0, p0), 0);
}

// The sign comes from c = (p0 - p1) x (p2 - p1). The first component that is not zero, in the
// order z, x, y, decides, and a positive one means clockwise: the second row has c = (0, 0, 1) and
// gives 1.
TEST(Orientation, ClockwiseJudgedByZThenXThenY) {
    struct {
        double p0[3], p1[3], p2[3];
        int expected;
    } cases[] = {
        {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, 0},  // c = (0,1,0) x (1,0,0) = (0,0,-1)
        {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, 1},
        {{0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 0},  // in the y-z plane: c.x decides
        {{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, 1},
        {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, 0},  // in the x-z plane: c.y decides (c.y = -1)
    };
    for (const auto &c : cases) EXPECT_EQ(is_clockwise(c.p0, c.p1, c.p2), c.expected);

    mathtest::report_capture reports;
    const double a[3] = {0, 0, 0}, b[3] = {1, 1, 1}, d[3] = {2, 2, 2};
    // Points in a line make c zero, and the result 0 is the same as for a counterclockwise turn;
    // only the report tells them apart.
    EXPECT_EQ(is_clockwise(a, b, d), 0);
    EXPECT_THAT(reports.text(), HasSubstr("is_clockwise: bad points !\n"));
}

// For vectors of length 1 in the x-y plane the sine is the z part of their cross product, so
// swapping them flips the sign. That is why diag is built with length 1.
TEST(Orientation, SignedSineAndTheUnsupportedZOrderCase) {
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, diag[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    EXPECT_NEAR(get_signed_sine(x, y), 1, 1e-15);
    EXPECT_NEAR(get_signed_sine(y, x), -1, 1e-15);
    EXPECT_NEAR(get_signed_sine(x, diag), std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(get_signed_sine(x, x), 0, 1e-15);

    mathtest::report_capture reports;
    const double up[3] = {0, 0, 1};
    // The cross product of x and up is (0, -1, 0); with no z part there is no order to give.
    EXPECT_EQ(get_z_order_of_vectors(x, up), 0);
    EXPECT_THAT(reports.text(),
                HasSubstr("get_z_order_of_vectors: unsopurted case I have to add some code to deal with it\n"));
}

// Minimum x, y, z first, then maximum x, y, z.
const double UNIT_BOX[6] = {0, 0, 0, 1, 1, 1};

// Shared faces count as inside, so a box lies inside itself, while 0.01 beyond one face is enough
// to fail. The union takes the smaller minimum and the larger maximum per axis.
TEST(Box, InsideAndUnion) {
    const double inner[6] = {0, 0.5, 0.2, 1, 0.6, 0.9}, poking[6] = {0, 0, 0, 1, 1, 1.01};
    EXPECT_EQ(is_box_inside_box(UNIT_BOX, inner), 1);
    EXPECT_EQ(is_box_inside_box(UNIT_BOX, UNIT_BOX), 1);
    EXPECT_EQ(is_box_inside_box(UNIT_BOX, poking), 0);
    double u[6];
    const double other[6] = {-1, 0.5, 0.5, 0.5, 3, 0.7};
    box_union(u, UNIT_BOX, other);
    expect_near_values(u, {-1, 0, 0, 1, 3, 1}, 0);
}

// All eight corners must be turned: the minimum and maximum corners alone both land on x = 10 and
// would give a box without width.
TEST(Box, TransformedBoxHoldsEveryTurnedCorner) {
    double m[16];
    init_rotate_z_mat(m, M_PI / 4);
    set_mat_translation(m, 10, 0, 0);
    double out[6];
    transform_bounding_box(out, UNIT_BOX, m);
    const double h = std::sqrt(0.5);
    // Corner (1, 1) turns to (0, 1.414); corners (1, 0) and (0, 1) reach x = 10 +- 0.707.
    expect_near_values(out, {10 - h, 0, 0, 10 + h, 2 * h, 1}, 1e-12);

    // A negative scale swaps the ends: x = 1 becomes -2, so minimum and maximum have to be sorted
    // again.
    const double s[3] = {-2, 1, 1};
    init_scale_mat(m, s);
    transform_bounding_box(out, UNIT_BOX, m);
    expect_near_values(out, {-2, 0, 0, 0, 1, 1}, 1e-12);
}

// The first function is a quick rejection for segments wholly beyond one face, so it may say 1 for
// a miss, as at the corner. The second counts crossings of faces: a segment that stays inside or
// runs along an edge gives 0. With two crossings the expected point need not be the nearer one;
// the first row enters at x = 0 but reports x = 1.
TEST(Box, SegmentAgainstBox) {
    struct {
        const char *name;
        double p0[3], p1[3];
        int may_touch, hits;
        double at[3];
    } cases[] = {
        {"through x faces", {-1, 0.5, 0.5}, {2, 0.5, 0.5}, 1, 1, {1, 0.5, 0.5}},
        {"down through the top", {0.3, 0.4, 2}, {0.3, 0.4, 0.5}, 1, 1, {0.3, 0.4, 1}},
        {"wholly left", {-3, 0, 0}, {-2, 5, 5}, 0, 0, {0, 0, 0}},
        {"wholly above", {0, 0, 2}, {5, 5, 3}, 0, 0, {0, 0, 0}},
        {"passes by a corner", {-1, 0.5, 0.5}, {0.5, 2, 0.5}, 1, 0, {0, 0, 0}},
        {"stays inside", {0.2, 0.2, 0.2}, {0.8, 0.8, 0.8}, 1, 0, {0, 0, 0}},
        {"along an edge", {-1, 0, 0}, {2, 0, 0}, 1, 0, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segment_may_touch_box(c.p0, c.p1, UNIT_BOX), c.may_touch);
        double out[3] = {9, 9, 9};
        EXPECT_EQ(segment_intersects_box(c.p0, c.p1, UNIT_BOX, out), c.hits);
        expect_near_values(out, {c.at[0], c.at[1], c.at[2]});
    }
}

}  // namespace
