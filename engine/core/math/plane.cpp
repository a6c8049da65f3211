/*
 * Finds where lines, segments and polygon edges meet a plane, and clips segments, moves planes and
 * mirrors directions. The intersections share one parameter t: line_parameter computes it,
 * segment_parameter also demands 0 to 1, and interpolate turns it into 3, 11 or 14 output values.
 * No state is kept between calls. Results come back through out together with a status code, which
 * has to be checked first because several failures leave out unwritten.
 */
#include "core/math/plane.h"

#include <cmath>

#include "core/math/math_report.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"

namespace {
// The parameter t at which the line p0 + t (p1 - p0) meets the plane; false when parallel.
bool line_parameter(const double *plane, const double *p0, const double *p1, double *t) {
    // Putting p0 + t (p1 - p0) into the plane equation gives t = -plane_value(p0) / along. For the
    // plane (0, 0, 1, -2) and a line from z = 0 to z = 4 that is 2 / 4 = 0.5.
    double d[3];
    copy_vec(d, p1);
    sub_vec(d, p0);
    double along = dot_product(plane, d);
    // The negated >= also turns away a NaN, which a plain < 1e-35 would let through to the
    // division.
    if (!(std::fabs(along) >= 1e-35)) return false;
    *t = -plane_value(plane, p0) / along;
    return true;
}

bool segment_parameter(const double *plane, const double *p0, const double *p1, double *t) {
    return line_parameter(plane, p0, p1, t) && *t >= 0.0 && *t <= 1.0;
}

void interpolate(double *out, const double *a, const double *b, double t, int n) {
    for (int i = 0; i < n; ++i) out[i] = a[i] + t * (b[i] - a[i]);
}

int intersect_edge(const double *plane, const double *a, const double *b, double *out, int n) {
    // Cleared before a and b are read, so out must not overlap either of them.
    for (int i = 0; i < n; ++i) out[i] = 0.0;
    double t;
    if (!segment_parameter(plane, a, b, &t)) return PLANE_NO_CROSSING;
    interpolate(out, a, b, t, n);
    return PLANE_CROSSING;
}
}  // namespace

int get_plane_point_relation_exact(const double *plane, const double *p) { return get_plane_point_relation(plane, p, 0.0); }

int is_clockwise_from_direction(const double *dir, const double *p0, const double *p1, const double *p2) {
    double normal[3];
    three_point_normal(normal, p0, p1, p2);
    return dot_product(normal, dir) < 0 ? 1 : 0;
}

int intersect_line_with_plane(const double *plane, const double *p0, const double *p1, double *out) {
    double t;
    if (!line_parameter(plane, p0, p1, &t)) return PLANE_NO_CROSSING;
    interpolate(out, p0, p1, t, 3);
    return PLANE_CROSSING;
}

int intersect_segment_with_plane(const double *plane, const double *p0, const double *p1, double *out) {
    double t;
    if (!segment_parameter(plane, p0, p1, &t)) return PLANE_NO_CROSSING;
    interpolate(out, p0, p1, t, 3);
    return PLANE_CROSSING;
}

int intersect_clip_edge_with_plane(const double *plane, const double *a, const double *b, double *out) {
    return intersect_edge(plane, a, b, out, CLIP_POINT_SIZE);
}

int intersect_split_edge_with_plane(const double *plane, const double *a, const double *b, double *out) {
    return intersect_edge(plane, a, b, out, SPLIT_POINT_SIZE);
}

int clip_segment_by_plane(const double *segment, const double *plane, double *out) {
    const double *first = segment, *second = segment + 3;
    int side = get_plane_point_relation_exact(plane, first);
    double crossing[3];
    // A segment lying in the plane counts as parallel and its first point as on the plane, so it
    // is kept whole with result 2.
    if (intersect_segment_with_plane(plane, first, second, crossing) != PLANE_CROSSING) {
        copy_vec(out, first);
        copy_vec(out + 3, second);
        return side == PLANE_SIDE_NEGATIVE ? 1 : 2;
    }
    // The crossing is the first point itself here (t = 0). Without this case the else branch below
    // would hand back the negative part as the kept one.
    if (side == PLANE_SIDE_ON && get_plane_point_relation_exact(plane, second) == PLANE_SIDE_NEGATIVE) {
        copy_vec(out, first);
        copy_vec(out + 3, second);
        return 1;
    }
    if (side == PLANE_SIDE_POSITIVE) {
        copy_vec(out, first);
        copy_vec(out + 3, crossing);
    } else {
        copy_vec(out, crossing);
        copy_vec(out + 3, second);
    }
    return 3;
}

int transform_plane(double *out, const double *plane, const double *m) {
    double a = plane[0], b = plane[1], c = plane[2], d = plane[3];
    double p[3][3];
    // Two coordinates take the pairs (0, 0), (1, 0) and (0, 1), and the plane equation is solved
    // for the third, whose coefficient is the divisor and so must not be near 0. For (2, 0, 0, -4)
    // the points are (2, 0, 0), (2, 1, 0) and (2, 0, 1).
    if (std::fabs(a) > 1e-150) {
        set_vec(p[0], -d / a, 0, 0);
        set_vec(p[1], -(b + d) / a, 1, 0);
        set_vec(p[2], -(c + d) / a, 0, 1);
    } else if (std::fabs(b) > 1e-150) {
        set_vec(p[0], 0, -d / b, 0);
        set_vec(p[1], 1, -(a + d) / b, 0);
        set_vec(p[2], 0, -(c + d) / b, 1);
    } else if (std::fabs(c) > 1e-150) {
        set_vec(p[0], 0, 0, -d / c);
        set_vec(p[1], 1, 0, -(a + d) / c);
        set_vec(p[2], 0, 1, -(b + d) / c);
    } else {
        math_error("transform_plane: illegal normal !!\n");
        return -1;
    }
    double before[4];
    points_to_plane_unnormalized(before, p[0], p[1], p[2]);
    // The order of the three points may give the opposite normal. In the example above it is (-1,
    // 0, 0), the dot product is -2, and the transformed points are therefore used in reverse.
    bool keep_order = dot_product(before, plane) > 0;
    double q[3][3];
    for (int i = 0; i < 3; ++i) mul_vec_mat3(q[i], p[i], m);
    if (keep_order) return points_to_plane_unnormalized(out, q[0], q[1], q[2]);
    return points_to_plane_unnormalized(out, q[2], q[1], q[0]);
}

int plane_get_reflected_direction(const double *normal, const double *dir, double *out) {
    double unit[3];
    copy_vec(unit, dir);
    if (normalize_vector(unit) != 0) return -1;
    double mirrored[3];
    // With dir (3, 0, -4) and normal (0, 0, 1), unit is (0.6, 0, -0.8), this term is (0, 0, 1.6)
    // and the sum is (0.6, 0, 0.8).
    mul_vec_scalar(mirrored, normal, -2.0 * dot_product(unit, normal));
    add_vec(mirrored, unit);
    copy_vec(out, mirrored);
    return 0;
}
