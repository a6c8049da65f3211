// The plane of a polygon whose first three corners give none: the first corners that span one.
#include <gtest/gtest.h>

#include <vector>

#include "core/math/plane.h"
#include "core/polygons/polygon_spanning_plane.h"
#include "polygon_fixture.h"

namespace {

class SpanningPlane : public vxtest::polygon_test {};

TEST_F(SpanningPlane, TakesTheFirstCornersThatSpanAFaceInTheirOrder) {
    const vxtest::xyz a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0};
    struct Case {
        const char *name;
        std::vector<vxtest::xyz> corners;
        std::vector<vxtest::xyz> expected_from;  // the three corners whose plane it must be
    } cases[] = {
        {"a corner repeated second and third", {a, b, b, c}, {a, b, c}},
        {"the first corner repeated", {a, a, b, c}, {a, b, c}},
        {"a corner on the first edge", {a, {0.5, 0, 0}, b, c}, {a, {0.5, 0, 0}, c}},
        {"the opposite winding", {a, d, d, c}, {a, d, c}},
        {"a plain quad", {a, b, c, d}, {a, b, c}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        polygon *poly = make(k.corners);
        double plane[4] = {7, 7, 7, 7};
        ASSERT_EQ(polygon_plane_of_spanning_corners(poly, plane), 0);
        const double p0[3] = {k.expected_from[0].x, k.expected_from[0].y, k.expected_from[0].z};
        const double p1[3] = {k.expected_from[1].x, k.expected_from[1].y, k.expected_from[1].z};
        const double p2[3] = {k.expected_from[2].x, k.expected_from[2].y, k.expected_from[2].z};
        double expected[4];
        ASSERT_EQ(points_to_plane(expected, p0, p1, p2), 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(plane[i], expected[i]) << "entry " << i;
    }
}

TEST_F(SpanningPlane, CornersOnOneLineGiveNoneAndLeaveThePlaneAlone) {
    const std::vector<std::vector<vxtest::xyz>> lines = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {1, 1, 1}},
        {{5, 0, 0}, {5, 0, 0}, {6, 0, 0}, {6, 0, 0}},
    };
    for (const auto &corners : lines) {
        polygon *poly = make(corners);
        double plane[4] = {7, 7, 7, 7};
        EXPECT_EQ(polygon_plane_of_spanning_corners(poly, plane), -1);
        EXPECT_EQ(plane[0], 7);
        EXPECT_EQ(plane[3], 7);
    }
    double plane[4];
    EXPECT_EQ(polygon_plane_of_spanning_corners(nullptr, plane), -1);
}

// A file may hold a polygon far beyond the engine's corner limit. Every corner on one line but the
// last must still be answered in time linear in the corners (trying every pair would take minutes).
TEST_F(SpanningPlane, AVeryLongPolygonOnOneLineIsAnsweredWithoutTryingEveryPair) {
    const int n = 200000;
    std::vector<vxtest::xyz> corners;
    corners.reserve(n + 1);
    for (int i = 0; i < n; ++i) corners.push_back({static_cast<double>(i % 2), 0, 0});
    polygon *line = make(corners);
    double plane[4];
    EXPECT_EQ(polygon_plane_of_spanning_corners(line, plane), -1);

    corners.push_back({0, 1, 0});
    polygon *closed = make(corners);
    ASSERT_EQ(polygon_plane_of_spanning_corners(closed, plane), 0);
    EXPECT_EQ(plane[0], 0);
    EXPECT_EQ(plane[1], 0);
    EXPECT_NE(plane[2], 0);
}

}  // namespace
