#pragma once
// Vectors of the math library: three doubles x, y, z (right-handed, z up); float vectors are
// three floats. Results go to the first argument; inputs are left unchanged. The smallest
// helpers are inline: the geometry passes over every polygon of a world call them per point.
#include <cstring>

#include "core/math/scalar.h"

// A clip point: x, y, z, u, v, brightness, u2, v2, red, green, blue; a split point has 14 values
// of the same kind. Every value is interpolated linearly along an edge.
constexpr int CLIP_POINT_SIZE = 11;
constexpr int SPLIT_POINT_SIZE = 14;
// The values of a point that copy_point_values copies.
constexpr int POINT_VALUES_SIZE = 8;

// The copies allow dst and src to overlap.
inline void copy_vec(double *dst, const double *src) { std::memmove(dst, src, 3 * sizeof(double)); }
inline void copy_plane(double *dst, const double *src) { std::memmove(dst, src, 4 * sizeof(double)); }
void copy_point_values(double *dst, const double *src);       // 8 doubles
void copy_clip_point(double *dst, const double *src);         // 11 doubles

inline void set_vec(double *v, double x, double y, double z) {
    v[0] = x;
    v[1] = y;
    v[2] = z;
}
void set_plane(double *plane, double a, double b, double c, double d);
void set_vec6(double *v, double v0, double v1, double v2, double v3, double v4, double v5);

inline void add_vec(double *a, const double *b) {  // a += b
    for (int i = 0; i < 3; ++i) a[i] += b[i];
}
inline void sub_vec(double *a, const double *b) {  // a -= b
    for (int i = 0; i < 3; ++i) a[i] -= b[i];
}
void sub_plane(double *a, const double *b);    // a -= b, 4 doubles
// dst = f * src (dst may be src)
inline void mul_vec_scalar(double *dst, const double *src, double f) {
    for (int i = 0; i < 3; ++i) dst[i] = f * src[i];
}
void negate_vec(double *dst, const double *src);                // dst = -src (dst may be src)
void abs_vec(double *v);
void abs_plane(double *plane);

// out = a x b. out may be a or b: the product is formed before it is stored.
inline void cross_product(double *out, const double *a, const double *b) {
    double x = a[1] * b[2] - a[2] * b[1];
    double y = a[2] * b[0] - a[0] * b[2];
    double z = a[0] * b[1] - a[1] * b[0];
    set_vec(out, x, y, z);
}
inline double dot_product(const double *a, const double *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Length; 0 when the squared length is <= 0.
inline double get_vector_length(const double *v) { return safe_sqrt(dot_product(v, v)); }
// Scales v to length 1 in place: 0; -1 and v unchanged when its length is below 1e-35.
inline int normalize_vector(double *v) {
    double length = get_vector_length(v);
    if (!(length >= 1e-35)) return -1;
    mul_vec_scalar(v, v, 1.0 / length);
    return 0;
}

// Distance (0 when the squared distance is <= 0) and squared distance of two points.
double get_distance(const double *a, const double *b);
double get_square_distance(const double *a, const double *b);
double get_square_distance_float(const float *a, const float *b);

// 1 when every one of the 3, 4 or n coordinates differs by at most tol, else 0.
int are_points_close(const double *a, const double *b, double tol);
int are_planes_close(const double *a, const double *b, double tol);
int are_vectors_close(const double *a, const double *b, double tol, int n);

// out perpendicular to v: the coordinate of v smallest in absolute value becomes 0 and the other
// two are swapped with one sign changed (smallest x: (0, z, -y); y: (z, 0, -x); z: (y, -x, 0)).
// Ties: y counts as smallest only when strictly below x, z only when strictly below both.
void get_perpendicular_vector(const double *v, double *out);

void float_vec_to_vec(double *dst, const float *src);
void copy_float_vec(float *dst, const float *src);
// Each coordinate clamped to the float range before it is narrowed.
void vec_to_float_vec(float *dst, const double *src);
