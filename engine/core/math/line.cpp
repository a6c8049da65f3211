/*
 * Measures points against lines and segments, and judges the turn of points and vectors. The
 * distance and closest-point functions rest on line_foot, which projects the point and reports an
 * illegal line under its caller's name; the segment versions then limit the result to the two
 * ends. is_point_on_segment works out its own parameter and reports no error.
 */
#include "core/math/line.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "core/math/math_report.h"
#include "core/math/vector.h"

namespace {
// Tested per axis, not by length: a direction of exactly 1e-10 along one axis is still legal.
bool is_illegal_direction(const double *d) {
    return std::fabs(d[0]) < 1e-10 && std::fabs(d[1]) < 1e-10 && std::fabs(d[2]) < 1e-10;
}

// The foot of the perpendicular from p on the line p0-p1 and its parameter t; false (with the
// caller's "illegal line" error) for an illegal line.
bool line_foot(const double *p, const double *p0, const double *p1, double *foot, double *t, const char *caller) {
    double d[3], rel[3];
    copy_vec(d, p1);
    sub_vec(d, p0);
    if (is_illegal_direction(d)) {
        math_error((std::string(caller) + ": illegal line\n").c_str());
        return false;
    }
    // Projects p on the direction: for p0 = (0, 0, 0), p1 = (4, 0, 0), p = (1, 3, 0), t = 4 / 16 =
    // 0.25 and the foot is (1, 0, 0). The check above keeps the divisor from being zero. t is not
    // limited to 0..1 here.
    copy_vec(rel, p);
    sub_vec(rel, p0);
    *t = dot_product(rel, d) / dot_product(d, d);
    mul_vec_scalar(foot, d, *t);
    add_vec(foot, p0);
    return true;
}
}  // namespace

double get_square_distance_between_point_and_line(const double *p, const double *p0, const double *p1) {
    double foot[3], t;
    // foot and t are unset after a failure, so return first. A squared distance cannot be
    // negative, which leaves -1 free as the error value.
    if (!line_foot(p, p0, p1, foot, &t, "get_square_distance_between_point_and_line")) return -1;
    return get_square_distance(p, foot);
}

int get_closest_point_on_line(const double *p, const double *p0, const double *p1, double *out) {
    // The foot is worked out in a local, so out may be one of the input points.
    double foot[3], t;
    if (!line_foot(p, p0, p1, foot, &t, "get_closest_point_on_line")) {
        set_vec(out, 0, 0, 0);
        return -1;
    }
    copy_vec(out, foot);
    return 0;
}

int get_closest_point_on_segment(const double *p, const double *p0, const double *p1, double *out) {
    double foot[3], t;
    if (!line_foot(p, p0, p1, foot, &t, "get_closest_point_on_segment")) {
        set_vec(out, 0, 0, 0);
        return -1;
    }
    // Beyond the ends the nearer end point wins: on the segment (0, 0, 0) to (4, 0, 0), p = (6, 1,
    // 0) has t = 1.5 and squared distances 37 and 5, so p1 is taken.
    if (t >= 0.0 && t <= 1.0) copy_vec(out, foot);
    else if (get_square_distance(p, p0) < get_square_distance(p, p1)) copy_vec(out, p0);
    else copy_vec(out, p1);
    return 0;
}

double get_square_distance_between_point_and_segment(const double *p, const double *p0, const double *p1) {
    double closest[3];
    if (get_closest_point_on_segment(p, p0, p1, closest) != 0) return -1;
    return get_square_distance(p, closest);
}

int is_point_on_segment(const double *p, const double *p0, const double *p1) {
    double d[3];
    copy_vec(d, p1);
    sub_vec(d, p0);
    // The parameter is taken from the axis with the longest extent, which keeps the division away
    // from tiny divisors.
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(d[i]) > std::fabs(d[axis])) axis = i;
    // Stays 0 for a very short segment, so p is then compared with p0 itself.
    double t = 0.0;
    if (std::fabs(d[axis]) > 1e-10) {
        t = (p[axis] - p0[axis]) / d[axis];
        // There is no tolerance along this axis: a point just past an end is refused before its
        // distance is measured.
        if (t < 0.0 || t > 1.0) return 0;
    }
    double on_line[3];
    mul_vec_scalar(on_line, d, t);
    add_vec(on_line, p0);
    // The limit is on the squared distance, so p may lie up to 1e-5 from the line.
    return get_square_distance(on_line, p) <= 1e-10 ? 1 : 0;
}

int is_clockwise(const double *p0, const double *p1, const double *p2) {
    double a[3], b[3], c[3];
    copy_vec(a, p0);
    sub_vec(a, p1);
    copy_vec(b, p2);
    sub_vec(b, p1);
    cross_product(c, a, b);
    // For (1, 0, 0), (0, 0, 0), (0, 1, 0) the product is (0, 0, 1) and z decides: 1. The product
    // shrinks with the square of the size, so a triangle with sides of 1e-4 counts as degenerate.
    for (int axis : {2, 0, 1}) {
        if (c[axis] > 1e-6) return 1;
        if (c[axis] < -1e-6) return 0;
    }
    math_error("is_clockwise: bad points !\n");
    return 0;
}

double get_z_order_of_vectors(const double *a, const double *b) {
    if (a[2] == 1.0 || b[2] == 1.0) {
        math_error("get_z_order_of_vectors: unsopurted case I have to add some code to deal with it\n");
        return 0;
    }
    return a[0] * b[1] - a[1] * b[0];
}

double get_signed_sine(const double *a, const double *b) {
    double cosine = dot_product(a, b);
    double square = 1.0 - cosine * cosine;
    // Rounding can push the dot product of two unit vectors slightly past 1, and the square root
    // would then give NaN.
    if (square < 0) return 0;
    double sine = std::sqrt(square);
    // The order of the arguments sets the sign: x then y gives +1, y then x gives -1. An order of
    // 0 leaves the sine positive.
    return get_z_order_of_vectors(a, b) < 0 ? -sine : sine;
}
