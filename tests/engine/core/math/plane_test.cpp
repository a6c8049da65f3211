// Planes: building them from points, side tests, crossings with lines and segments, clipping,
// transforming, mirroring directions.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/matrix.h"
#include "core/math/plane.h"
#include "core/math/vector.h"
#include "math_test_support.h"

using mathtest::expect_near_values;
using ::testing::HasSubstr;

namespace {

// Checks planes stored as four doubles, a normal followed by d, with a point on the plane when
// normal · p + d = 0. The tests go from building planes out of points, through side tests and
// crossings, to clipping, moving planes and mirroring directions. Most use the ground plane, where
// the signed distance of a point is simply its z, so the expected results can be read off the
// inputs. Each function has its own result codes and its own rule for the output when it finds
// nothing or refuses, and these rules are checked along with the numbers.
const double GROUND[4] = {0, 0, 1, 0};  // z = 0, positive side up

TEST(PlaneFromPoints, NormalFollowsTheWindingAndCollinearPointsFail) {
    struct {
        // The normal is (p2 - p0) cross (p1 - p0). In the first case that is (0, 1, 0) cross (1,
        // 0, 0) = (0, 0, -1), and d = 5 makes the plane pass through z = 5.
        double p0[3], p1[3], p2[3];
        int result;
        double expected[4];
    } cases[] = {
        // Counter-clockwise seen from above: the normal points down.
        {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}, 0, {0, 0, -1, 5}},
        {{0, 0, 5}, {0, 1, 5}, {1, 0, 5}, 0, {0, 0, 1, -5}},
        {{2, 0, 0}, {2, 1, 0}, {2, 0, 1}, 0, {-1, 0, 0, 2}},
        {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}, -1, {0, 0, 0, 0}},  // collinear: d = 0
        {{1, 1, 1}, {1, 1, 1}, {2, 0, 0}, -1, {0, 0, 0, 0}},  // two points the same
    };
    for (const auto &c : cases) {
        // The nines prove that a failing call really writes d = 0. The normal it leaves behind is
        // not checked.
        double plane[4] = {9, 9, 9, 9};
        EXPECT_EQ(points_to_plane(plane, c.p0, c.p1, c.p2), c.result);
        if (c.result == 0) {
            expect_near_values(plane, {c.expected[0], c.expected[1], c.expected[2], c.expected[3]});
        } else {
            EXPECT_DOUBLE_EQ(plane[3], 0);
        }
    }
}

TEST(PlaneFromPoints, UnnormalizedKeepsTheLengthOfTheCrossProduct) {
    // (3, 0, 0) cross (0, 2, 0) = (0, 0, 6): the length is twice the area of the triangle and is
    // kept as it is.
    const double p0[3] = {0, 0, 0}, p1[3] = {0, 2, 0}, p2[3] = {3, 0, 0};
    double plane[4];
    ASSERT_EQ(points_to_plane_unnormalized(plane, p0, p1, p2), 0);
    expect_near_values(plane, {0, 0, 6, 0});
    EXPECT_EQ(points_to_plane_unnormalized(plane, p0, p0, p2), -1);
}

TEST(PlaneSide, ToleranceBandCountsAsOnThePlane) {
    struct {
        // The band includes its edges: a distance of exactly 0.25 with tolerance 0.25 still counts
        // as on the plane, 0.26 does not. A quarter is exact in binary, so the comparison at the
        // edge is reliable.
        double z, tol;
        int expected;
    } cases[] = {
        {0.5, 0, PLANE_SIDE_POSITIVE}, {-0.5, 0, PLANE_SIDE_NEGATIVE}, {0, 0, PLANE_SIDE_ON},
        {0.25, 0.25, PLANE_SIDE_ON},   {-0.25, 0.25, PLANE_SIDE_ON},   {0.26, 0.25, PLANE_SIDE_POSITIVE},
        {-0.26, 0.25, PLANE_SIDE_NEGATIVE},
    };
    for (const auto &c : cases) {
        const double p[3] = {7, -3, c.z};
        EXPECT_EQ(get_plane_point_relation(GROUND, p, c.tol), c.expected) << c.z << " tol " << c.tol;
        // The exact variant has no tolerance, so it must agree only where the tolerance is zero.
        if (c.tol == 0) {
            EXPECT_EQ(get_plane_point_relation_exact(GROUND, p), c.expected);
        }
    }
}

// One pair of points with the results expected when it is read as an endless line and as a
// segment. The crossing point is compared only for a result of PLANE_CROSSING.
struct crossing_case {
    const char *name;
    double p0[3], p1[3];
    int line_result, segment_result;
    double crossing[3];
};

// A line within the plane counts as no crossing, just like a parallel one, while a segment that
// merely touches with one end does cross. In the last case z runs from 1 to 3, so the line meets
// the plane half a length before its start, outside the segment.
const crossing_case crossings[] = {
    {"crossing", {1, 2, 1}, {1, 2, -3}, PLANE_CROSSING, PLANE_CROSSING, {1, 2, 0}},
    {"slanted", {0, 0, 2}, {4, 0, -2}, PLANE_CROSSING, PLANE_CROSSING, {2, 0, 0}},
    {"parallel above", {0, 0, 1}, {5, 5, 1}, PLANE_NO_CROSSING, PLANE_NO_CROSSING, {}},
    {"lying on the plane", {0, 0, 0}, {5, 5, 0}, PLANE_NO_CROSSING, PLANE_NO_CROSSING, {}},
    {"touching at the start", {3, 3, 0}, {3, 3, 4}, PLANE_CROSSING, PLANE_CROSSING, {3, 3, 0}},
    {"touching at the end", {3, 3, 4}, {3, 3, 0}, PLANE_CROSSING, PLANE_CROSSING, {3, 3, 0}},
    {"line crosses beyond the segment", {0, 0, 1}, {0, 0, 3}, PLANE_CROSSING, PLANE_NO_CROSSING, {0, 0, 0}},
};

TEST(PlaneCrossing, LineAndSegmentAgainstPlane) {
    for (const auto &c : crossings) {
        SCOPED_TRACE(c.name);
        // The marker values show that the segment function leaves its output alone when there is
        // no crossing.
        double line_out[3] = {-9, -9, -9}, segment_out[3] = {-9, -9, -9};
        EXPECT_EQ(intersect_line_with_plane(GROUND, c.p0, c.p1, line_out), c.line_result);
        EXPECT_EQ(intersect_segment_with_plane(GROUND, c.p0, c.p1, segment_out), c.segment_result);
        if (c.line_result == PLANE_CROSSING) expect_near_values(line_out, {c.crossing[0], c.crossing[1], c.crossing[2]});
        if (c.segment_result == PLANE_CROSSING)
            expect_near_values(segment_out, {c.crossing[0], c.crossing[1], c.crossing[2]});
        else
            expect_near_values(segment_out, {-9, -9, -9}, 0);
    }
}

TEST(PlaneCrossing, ClipEdgeInterpolatesEveryValue) {
    double a[SPLIT_POINT_SIZE], b[SPLIT_POINT_SIZE], out[SPLIT_POINT_SIZE];
    for (int i = 0; i < SPLIT_POINT_SIZE; ++i) {
        a[i] = i;
        b[i] = 10 * i;
    }
    a[2] = 1;  // z runs from 1 to -3: the crossing is a quarter of the way
    b[2] = -3;
    ASSERT_EQ(intersect_split_edge_with_plane(GROUND, a, b, out), PLANE_CROSSING);
    // Every value is blended with the same fraction as the position. For i = 4 the ends are 4 and
    // 40, and a quarter of the way gives 13.
    for (int i = 3; i < SPLIT_POINT_SIZE; ++i) EXPECT_NEAR(out[i], i + 0.25 * 9 * i, 1e-12) << i;
    EXPECT_NEAR(out[2], 0, 1e-15);

    for (double &v : out) v = 5;
    ASSERT_EQ(intersect_clip_edge_with_plane(GROUND, a, b, out), PLANE_CROSSING);
    EXPECT_NEAR(out[10], 10 + 0.25 * 90, 1e-12);
    EXPECT_DOUBLE_EQ(out[11], 5);  // a clip point has eleven values: nothing beyond is written

    // Both ends now lie above the plane, at z = 1 and z = 2. Unlike the plain segment function,
    // this one overwrites out in that case.
    b[2] = 2;  // no crossing: out is zeroed
    ASSERT_EQ(intersect_clip_edge_with_plane(GROUND, a, b, out), PLANE_NO_CROSSING);
    for (int i = 0; i < CLIP_POINT_SIZE; ++i) EXPECT_DOUBLE_EQ(out[i], 0) << i;
}

TEST(PlaneClip, KeepsThePartOnThePositiveSide) {
    struct {
        const char *name;
        double segment[6];
        // The result is 1 when nothing is kept, 2 when the segment is kept whole and 3 when it was
        // cut. With 1 the output is still filled, with the unchanged segment, so callers must look
        // at the result and not at the points.
        int result;
        // A cut replaces only the end below the plane and keeps the order of the ends. A segment
        // that starts on the plane and rises reports 3 although its points stay the same.
        double expected[6];
    } cases[] = {
        {"above", {0, 0, 1, 0, 0, 2}, 2, {0, 0, 1, 0, 0, 2}},
        {"below", {0, 0, -1, 0, 0, -2}, 1, {0, 0, -1, 0, 0, -2}},
        {"down through", {0, 0, 2, 0, 0, -2}, 3, {0, 0, 2, 0, 0, 0}},
        {"up through", {0, 0, -2, 0, 0, 2}, 3, {0, 0, 0, 0, 0, 2}},
        {"on the plane", {0, 0, 0, 5, 0, 0}, 2, {0, 0, 0, 5, 0, 0}},
        {"from the plane upwards", {0, 0, 0, 0, 0, 2}, 3, {0, 0, 0, 0, 0, 2}},
        // Touches the plane only at its start and otherwise lies below: nothing is kept.
        {"from the plane downwards", {0, 0, 0, 0, 0, -2}, 1, {0, 0, 0, 0, 0, -2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        double out[6];
        EXPECT_EQ(clip_segment_by_plane(c.segment, GROUND, out), c.result);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-12) << i;
    }
}

TEST(PlaneTransform, MovesThePlaneAndKeepsTheSideOfItsNormal) {
    struct {
        const char *name;
        double plane[4];
        // A plain function pointer takes only lambdas without captures, which is why each one
        // declares its own translation.
        void (*init)(double *);
        // For the first case, 2z - 2 = 0 is the plane z = 1. Lifted by 3 it becomes z = 4, which
        // is (0, 0, 1, -4) with a unit normal.
        double expected_unit[4];
    } cases[] = {
        {"lifted by 3", {0, 0, 2, -2}, [](double *m) { const double t[3] = {0, 0, 3}; init_translate_mat(m, t); },
         {0, 0, 1, -4}},
        {"facing down, lifted", {0, 0, -1, 1}, [](double *m) { const double t[3] = {5, 5, 3}; init_translate_mat(m, t); },
         {0, 0, -1, 4}},
        {"x plane turned to y", {1, 0, 0, -2}, [](double *m) { init_rotate_z_mat(m, M_PI / 2); }, {0, 1, 0, -2}},
        {"y plane turned to x", {0, -1, 0, 3}, [](double *m) { init_rotate_z_mat(m, -M_PI / 2); }, {-1, 0, 0, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        double m[16], out[4];
        c.init(m);
        ASSERT_EQ(transform_plane(out, c.plane, m), 0);
        // The result need not have a unit normal, so all four values are divided by the normal's
        // length before comparing. Dividing by a positive length keeps the side, so a flipped
        // normal would still fail.
        double length = std::sqrt(dot_product(out, out));
        for (double &v : out) v /= length;
        expect_near_values(out, {c.expected_unit[0], c.expected_unit[1], c.expected_unit[2], c.expected_unit[3]},
                           1e-12);
    }
}

TEST(PlaneTransform, AZeroNormalIsReportedAndOutIsLeftAlone) {
    mathtest::report_capture reports;
    // Without a normal there is no direction to transform, whatever d is.
    const double plane[4] = {0, 0, 0, 1};
    double m[16], out[4] = {7, 7, 7, 7};
    init_identity_mat(m);
    EXPECT_EQ(transform_plane(out, plane, m), -1);
    expect_near_values(out, {7, 7, 7, 7}, 0);
    EXPECT_THAT(reports.text(), HasSubstr("transform_plane: illegal normal !!\n"));
}

TEST(ReflectedDirection, MirrorsOnTheSurface) {
    const double r = 1 / std::sqrt(2.0);
    struct {
        const char *name;
        // The image is dir - 2 (dir · normal) normal, scaled to unit length. For the tilted normal
        // dir · normal is -r, so (1, 1, 0) is added to (-1, 0, 0), giving (0, 1, 0). Directions
        // need not be unit vectors: the head on case has length 5.
        double normal[3], dir[3];
        double expected[3];
    } cases[] = {
        {"slanted", {0, 0, 1}, {1, 0, -1}, {r, 0, r}},
        {"head on", {0, 0, 1}, {0, 0, -5}, {0, 0, 1}},
        {"from behind", {0, 0, 1}, {0, 0, 1}, {0, 0, -1}},
        {"grazing", {0, 0, 1}, {1, 0, 0}, {1, 0, 0}},
        {"tilted normal", {r, r, 0}, {-1, 0, 0}, {0, 1, 0}},
        // Nearly along the normal: the mirror image is nearly against it, never the normal itself.
        {"almost along the normal", {0, 0, 1}, {1e-11, 0, 1}, {1e-11, 0, -1}},
        {"almost head on", {0, 0, 1}, {1e-11, 0, -1}, {1e-11, 0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        double out[3];
        EXPECT_EQ(plane_get_reflected_direction(c.normal, c.dir, out), 0);
        // The tolerance is finer than the 1e-11 in the last two cases, so losing that small
        // sideways part would fail.
        expect_near_values(out, {c.expected[0], c.expected[1], c.expected[2]}, 1e-12);
    }
    double out[3] = {4, 4, 4};
    const double zero[3] = {0, 0, 0};
    // Only the first three values of GROUND are used here, as the normal. A zero direction has no
    // mirror image and leaves out as it was.
    EXPECT_EQ(plane_get_reflected_direction(GROUND, zero, out), -1);
    expect_near_values(out, {4, 4, 4}, 0);
}

}  // namespace
