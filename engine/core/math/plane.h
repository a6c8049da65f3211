#pragma once
// Planes of the math library: four doubles a, b, c, d; a point p lies on the plane when
// a*x + b*y + c*z + d = 0, and the positive side is the one the normal (a, b, c) points to.
#include <cmath>

#include "core/math/vector.h"

// Side codes of the side tests.
constexpr int PLANE_SIDE_ON = 1;
constexpr int PLANE_SIDE_NEGATIVE = 2;
constexpr int PLANE_SIDE_POSITIVE = 3;

// Results of the intersections.
constexpr int PLANE_NO_CROSSING = 1;
constexpr int PLANE_CROSSING = 2;

// The normal both plane builders share: -((p1 - p0) x (p2 - p1)), unnormalised.
// The edges are formed in place (not copied, then reduced): the compiler keeps them in registers.
inline void three_point_normal(double *normal, const double *p0, const double *p1, const double *p2) {
    const double e0[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double e1[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    cross_product(normal, e1, e0);
}

// The two axes along which a polygon of this plane is widest: the plane's projection that keeps
// its area largest, used wherever values are fitted over the polygon's points.
inline void widest_projection_axes(const double *plane, int &first_axis, int &second_axis) {
    const double nx = std::fabs(plane[0]), ny = std::fabs(plane[1]), nz = std::fabs(plane[2]);
    first_axis = 0;
    second_axis = 1;
    if (ny >= nz && ny >= nx) {
        first_axis = 0;
        second_axis = 2;
    } else if (ny <= nx && nz <= nx) {
        first_axis = 1;
        second_axis = 2;
    }
}

// The plane builders are inline: every validity pass of a polygon builds several planes.
// The plane through three points, normal = -((p1 - p0) x (p2 - p1)) normalised, d = -(normal . p0):
// 0; -1 and d = 0 when the points are collinear (the normal cannot be normalised).
inline int points_to_plane(double *plane, const double *p0, const double *p1, const double *p2) {
    three_point_normal(plane, p0, p1, p2);
    if (normalize_vector(plane) != 0) {
        plane[3] = 0.0;
        return -1;
    }
    plane[3] = -dot_product(plane, p0);
    return 0;
}
// The same normal without normalising: 0; -1 when all three normal components lie within 1e-150
// of 0.
inline int points_to_plane_unnormalized(double *plane, const double *p0, const double *p1, const double *p2) {
    three_point_normal(plane, p0, p1, p2);
    plane[3] = -dot_product(plane, p0);
    for (int i = 0; i < 3; ++i)
        if (std::fabs(plane[i]) > 1e-150) return 0;
    return -1;
}

// s = normal . p + d, the value every side test compares (inline: the renderer tests every corner
// of every polygon against the view planes with it).
inline double plane_value(const double *plane, const double *p) {
    return (plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2]) + plane[3];
}

// PLANE_SIDE_POSITIVE when s > tol, PLANE_SIDE_NEGATIVE when s < -tol, else
// PLANE_SIDE_ON (a point at exactly tol counts as on the plane). Inline: a BSP build's plane search
// tests every point of a node against every candidate.
inline int get_plane_point_relation(const double *plane, const double *p, double tol) {
    const double s = plane_value(plane, p);
    if (s > tol) return PLANE_SIDE_POSITIVE;
    if (s < -tol) return PLANE_SIDE_NEGATIVE;
    return PLANE_SIDE_ON;
}
int get_plane_point_relation_exact(const double *plane, const double *p);

// 1 when the unnormalised normal of the plane through p0, p1, p2 points against dir (dot < 0).
int is_clockwise_from_direction(const double *dir, const double *p0, const double *p1, const double *p2);

// Where the infinite line through p0, p1 meets the plane: PLANE_CROSSING with out written;
// PLANE_NO_CROSSING (out untouched) when the line is parallel (abs(normal . (p1 - p0)) < 1e-35).
int intersect_line_with_plane(const double *plane, const double *p0, const double *p1, double *out);
// The same for the segment: also PLANE_NO_CROSSING (out untouched) when the crossing lies outside
// it (parameter t < 0 or t > 1; both ends count).
int intersect_segment_with_plane(const double *plane, const double *p0, const double *p1, double *out);
// As intersect_segment_with_plane on the x, y, z of two clip points (split points); out is zeroed
// first and on a crossing receives all 11 (14) values interpolated at the crossing.
int intersect_clip_edge_with_plane(const double *plane, const double *a, const double *b, double *out);
int intersect_split_edge_with_plane(const double *plane, const double *a, const double *b, double *out);

// Keeps the part of a segment (two points, six doubles) on the positive side of the plane:
// - no crossing: out = segment; 1 when it lies on the negative side, else 2;
// - a crossing: 3, out from the first point to the crossing when the first point is on the
//   positive side, else from the crossing to the second point. A segment that only touches the
//   plane at its first point and otherwise lies on the negative side has no positive part: 1.
int clip_segment_by_plane(const double *segment, const double *plane, double *out);

// The plane transformed by m (normal left unnormalised), keeping the side the normal points to.
// Result as points_to_plane_unnormalized; -1 with the error "transform_plane: illegal normal !!"
// (out untouched) when the normal is (0, 0, 0).
int transform_plane(double *out, const double *plane, const double *m);

// dir mirrored on a surface with the unit normal `normal`, normalised: out = D - 2 (D . n) n for
// D = dir normalised. 0; -1 (out untouched) when dir cannot be normalised.
int plane_get_reflected_direction(const double *normal, const double *dir, double *out);
