#pragma once
// 4 x 4 matrices of the math library: sixteen doubles, row-major (element 4 * row + column). A
// point is a row vector, p' = [x y z 1] x M; row 3 (elements 12, 13, 14) is the translation, and
// A x B means first A, then B. For an object, rows 0 to 2 are its axes in world space. Angles are
// radians (counter-clockwise when looking down the axis towards the origin).

void init_identity_mat(double *m);
void init_translate_mat(double *m, const double *v);   // identity with row 3 = v
void init_scale_mat(double *m, const double *v);       // identity with m0, m5, m10 = v
void init_rotate_x_mat(double *m, double radians);
void init_rotate_y_mat(double *m, double radians);
void init_rotate_z_mat(double *m, double radians);
void init_rotate_z_mat_cos_sin(double *m, double cosine, double sine);
// Row 3 = (x, y, z); nothing else changed.
void set_mat_translation(double *m, double x, double y, double z);

// out = a x b. out may be a or b: the product is formed in a temporary first.
void mul_mat_mat(double *out, const double *a, const double *b);
// m = m x n.
void mul_mat_in_place(double *m, const double *n);
// The same on the upper-left 3 x 3 parts only; the other elements of out are left as they are.
void mul_mat3_mat3(double *out, const double *a, const double *b);
void mul_mat3_in_place(double *m, const double *n);

void copy_mat(double *dst, const double *src);    // all 16 elements
void copy_mat3(double *dst, const double *src);   // the 3 x 3 part only

// Determinant of the 3 x 3 part.
double get_mat_determinant(const double *m);
// Inverse of the 3 x 3 part (other elements of dst untouched): 0; -1 (dst untouched) when
// abs(determinant) < 1e-35.
int invert_mat3(double *dst, const double *src);
// Inverse of a rotation/scale + translation matrix: translate by the negated row 3, then apply
// the inverted 3 x 3 part; the last column becomes 0, 0, 0, 1. -1 (dst untouched) when the
// 3 x 3 part is singular.
int invert_mat(double *dst, const double *src);

// v = v x m with division by w, in place. When w is exactly 0: the warning
// "mul_vec_mat2: devision by zero" and the undivided x, y, z are stored.
void mul_vec_mat2(double *v, const double *m);
// out = v x m with division by w; out may be v. When abs(w) < 1e-20: the warning
// "mul_vec_mat3: devision by zero", a dump of the values to the engine log, and the undivided
// x, y, z are stored.
void mul_vec_mat3(double *out, const double *v, const double *m);
// v x (3 x 3 part of m): turns a direction, ignoring the translation. out may be v.
void rotate_vec_by_mat(double *v, const double *m);
void rotate_vec_by_mat_to(double *out, const double *v, const double *m);

// Makes x, y, z an orthonormal right-handed axis system in which x keeps its direction. One axis
// that is exactly (0, 0, 0) is first rebuilt from the other two (x = y x z, y = z x x,
// z = x x y, in that order). -1 (nothing written) when more than one axis is zero or an axis
// ends shorter than 1e-35; else 0.
int orthonormalize_axis_system(double *x, double *y, double *z);

// The rotation by `degrees` about the line from p0 to p1: counter-clockwise when looking from p1
// towards p0. -1 (m untouched) when p0 and p1 do not define a direction.
int init_rotate_around_line_mat(double *m, const double *p0, const double *p1, double degrees);
