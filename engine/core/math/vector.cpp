/*
 * Implements the vector, plane and point helpers that are not inline, as loops over plain arrays.
 * They check neither pointers nor lengths, so the caller must supply arrays of the size each one
 * works on. The copies and closeness tests of different sizes share copy_doubles and are_close.
 */
#include "core/math/vector.h"

#include <cmath>
#include <cstring>

#include "core/math/scalar.h"

namespace {
void copy_doubles(double *dst, const double *src, int n) { std::memmove(dst, src, sizeof(double) * n); }

int are_close(const double *a, const double *b, double tol, int n) {
    // The negated <= makes a NaN difference count as not close. Each coordinate is tested alone,
    // so tol bounds a box and not a distance.
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(a[i] - b[i]) <= tol)) return 0;
    return 1;
}
}  // namespace

void copy_point_values(double *dst, const double *src) { copy_doubles(dst, src, POINT_VALUES_SIZE); }
void copy_clip_point(double *dst, const double *src) { copy_doubles(dst, src, CLIP_POINT_SIZE); }

void set_plane(double *plane, double a, double b, double c, double d) {
    set_vec(plane, a, b, c);
    plane[3] = d;
}

void set_vec6(double *v, double v0, double v1, double v2, double v3, double v4, double v5) {
    set_vec(v, v0, v1, v2);
    set_vec(v + 3, v3, v4, v5);
}

void sub_plane(double *a, const double *b) {
    for (int i = 0; i < 4; ++i) a[i] -= b[i];
}
void negate_vec(double *dst, const double *src) {
    for (int i = 0; i < 3; ++i) dst[i] = -src[i];
}
void abs_vec(double *v) {
    for (int i = 0; i < 3; ++i) v[i] = std::fabs(v[i]);
}
void abs_plane(double *plane) {
    for (int i = 0; i < 4; ++i) plane[i] = std::fabs(plane[i]);
}

double get_square_distance(const double *a, const double *b) {
    double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return dot_product(d, d);
}

double get_distance(const double *a, const double *b) { return safe_sqrt(get_square_distance(a, b)); }

double get_square_distance_float(const float *a, const float *b) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        // Widened before the subtraction, so the difference is not rounded to float and its square
        // cannot overflow.
        double d = static_cast<double>(a[i]) - b[i];
        sum += d * d;
    }
    return sum;
}

int are_points_close(const double *a, const double *b, double tol) { return are_close(a, b, tol, 3); }
int are_planes_close(const double *a, const double *b, double tol) { return are_close(a, b, tol, 4); }
int are_vectors_close(const double *a, const double *b, double tol, int n) { return are_close(a, b, tol, n); }

// Dropping the smallest coordinate keeps the two larger ones, so the result is zero only when v
// is. Its length is not normalised. For (1, 0, 0) the y coordinate is dropped, as z is not
// strictly below it, and the result is (0, 0, -1).
void get_perpendicular_vector(const double *v, double *out) {
    double ax = std::fabs(v[0]), ay = std::fabs(v[1]), az = std::fabs(v[2]);
    int smallest = 0;
    if (ay < ax) smallest = 1;
    if (az < std::fmin(ax, ay)) smallest = 2;
    // Read into locals so that out may be v itself.
    double x = v[0], y = v[1], z = v[2];
    if (smallest == 0) set_vec(out, 0, z, -y);
    else if (smallest == 1) set_vec(out, z, 0, -x);
    else set_vec(out, y, -x, 0);
}

void float_vec_to_vec(double *dst, const float *src) {
    for (int i = 0; i < 3; ++i) dst[i] = src[i];
}
void copy_float_vec(float *dst, const float *src) {
    for (int i = 0; i < 3; ++i) dst[i] = src[i];
}
void vec_to_float_vec(float *dst, const double *src) {
    // Without the clamp, a coordinate too large for a float would make the cast undefined.
    for (int i = 0; i < 3; ++i) dst[i] = static_cast<float>(clamp_to_float_range(src[i]));
}
