/*
 * Builds, multiplies, inverts and applies 4x4 matrices of sixteen doubles, stored row by row.
 * Vectors are rows multiplied from the left, so the translation sits in elements 12 to 14, and in
 * a product a x b the matrix a acts first. The init functions start from the identity and change
 * what differs. Products and inverses are finished in locals before being copied out, so the
 * result may overwrite an input. init_rotate_around_line_mat chains these pieces together.
 */
#include "core/math/matrix.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/math/math_report.h"
#include "core/math/scalar.h"
#include "core/math/vector.h"

void init_identity_mat(double *m) {
    std::memset(m, 0, sizeof(double) * 16);
    m[0] = m[5] = m[10] = m[15] = 1.0;
}

void init_translate_mat(double *m, const double *v) {
    init_identity_mat(m);
    set_mat_translation(m, v[0], v[1], v[2]);
}

void init_scale_mat(double *m, const double *v) {
    init_identity_mat(m);
    // A factor of 0 gives a determinant of 0, and invert_mat then refuses the matrix.
    m[0] = v[0];
    m[5] = v[1];
    m[10] = v[2];
}

void init_rotate_x_mat(double *m, double radians) {
    double c = std::cos(radians), s = std::sin(radians);
    init_identity_mat(m);
    // Row 1 is the image of the y axis: a quarter turn takes (0, 1, 0) to (0, 0, 1). Swapping the
    // signs of the sines would turn the other way.
    m[5] = c;
    m[6] = s;
    m[9] = -s;
    m[10] = c;
}

void init_rotate_y_mat(double *m, double radians) {
    double c = std::cos(radians), s = std::sin(radians);
    init_identity_mat(m);
    // The sines have opposite places to those of the x turn: a quarter turn takes (0, 0, 1) to (1,
    // 0, 0).
    m[0] = c;
    m[2] = -s;
    m[8] = s;
    m[10] = c;
}

void init_rotate_z_mat(double *m, double radians) { init_rotate_z_mat_cos_sin(m, std::cos(radians), std::sin(radians)); }

void init_rotate_z_mat_cos_sin(double *m, double cosine, double sine) {
    // The pair is used as given; unless cosine² + sine² is 1, the matrix also scales.
    init_identity_mat(m);
    m[0] = cosine;
    m[1] = sine;
    m[4] = -sine;
    m[5] = cosine;
}

// Overwrites elements 12 to 14 and keeps the rest, so it can also place a finished rotation.
void set_mat_translation(double *m, double x, double y, double z) { set_vec(m + 12, x, y, z); }

void mul_mat_mat(double *out, const double *a, const double *b) {
    // Writing straight to out would spoil elements still to be read when out is a or b.
    double product[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[4 * row + k] * b[4 * k + col];
            product[4 * row + col] = sum;
        }
    copy_mat(out, product);
}

// n is appended: its effect comes after what m already does.
void mul_mat_in_place(double *m, const double *n) { mul_mat_mat(m, m, n); }

void mul_mat3_mat3(double *out, const double *a, const double *b) {
    // The fourth row and column stay unset here; copy_mat3 does not read them, so those elements
    // of out keep their values.
    double product[16];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) sum += a[4 * row + k] * b[4 * k + col];
            product[4 * row + col] = sum;
        }
    copy_mat3(out, product);
}

void mul_mat3_in_place(double *m, const double *n) { mul_mat3_mat3(m, m, n); }

void copy_mat(double *dst, const double *src) { std::memmove(dst, src, sizeof(double) * 16); }

void copy_mat3(double *dst, const double *src) {
    for (int row = 0; row < 3; ++row) std::memmove(dst + 4 * row, src + 4 * row, sizeof(double) * 3);
}

double get_mat_determinant(const double *m) {
    // Covers the upper 3x3 part; translation and fourth column play no role.
    return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
           m[2] * (m[4] * m[9] - m[5] * m[8]);
}

int invert_mat3(double *dst, const double *src) {
    double det = get_mat_determinant(src);
    // The limit applies to the determinant, not the scale: a uniform scale of 1e-12 gives about
    // 1e-36 and is refused. The negated comparison refuses NaN too, and dst is then left
    // unchanged.
    if (!(std::fabs(det) >= 1e-35)) return -1;
    const double *m = src;
    // The transposed cofactors, divided by the determinant below. For a scale of (2, 4, 5) the
    // first entry is 20 / 40 = 0.5.
    double inverse[16] = {
        m[5] * m[10] - m[6] * m[9], m[2] * m[9] - m[1] * m[10], m[1] * m[6] - m[2] * m[5], 0,
        m[6] * m[8] - m[4] * m[10], m[0] * m[10] - m[2] * m[8], m[2] * m[4] - m[0] * m[6], 0,
        m[4] * m[9] - m[5] * m[8],  m[1] * m[8] - m[0] * m[9],  m[0] * m[5] - m[1] * m[4], 0,
        0, 0, 0, 0};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) inverse[4 * row + col] /= det;
    copy_mat3(dst, inverse);
    return 0;
}

int invert_mat(double *dst, const double *src) {
    double inverse[16];
    // invert_mat3 fills just the 3x3 part, so the last column (0, 0, 0, 1) comes from here. The
    // fourth column of src is not looked at: src must be affine.
    init_identity_mat(inverse);
    if (invert_mat3(inverse, src) != 0) return -1;
    double back[3];
    // The inverse has to undo the move after undoing the turn, so its translation is -t times the
    // inverted 3x3 part. A scale of 2 with a move of 6 along x gives -3.
    negate_vec(back, src + 12);
    rotate_vec_by_mat_to(inverse + 12, back, inverse);
    copy_mat(dst, inverse);
    return 0;
}

namespace {
// [x y z 1] x m: the four results x', y', z', w'.
void transform_homogeneous(double *out4, const double *v, const double *m) {
    // out4 must not overlap v, which is read again for each column; the callers pass a local.
    for (int col = 0; col < 4; ++col) out4[col] = v[0] * m[col] + v[1] * m[4 + col] + v[2] * m[8 + col] + m[12 + col];
}

void log_division_dump(const double *result, const double *v, const double *m) {
    // Room for four of the longest texts %lf gives (317 characters each, for values near the
    // double range), so that no line is cut or loses its line break.
    char line[1400];
    std::snprintf(line, sizeof line, "\t res=(%lf, %lf, %lf) should be close to zero\n", result[0], result[1],
                  result[2]);
    math_log_text(line);
    std::snprintf(line, sizeof line, "\t vec=(%lf, %lf, %lf)\n", v[0], v[1], v[2]);
    math_log_text(line);
    for (int row = 0; row < 4; ++row) {
        const double *r = m + 4 * row;
        std::snprintf(line, sizeof line, "    mat=(%lf, %lf, %lf, %lf)\n", r[0], r[1], r[2], r[3]);
        math_log_text(line);
    }
}
}  // namespace

void mul_vec_mat2(double *v, const double *m) {
    double r[4];
    transform_homogeneous(r, v, m);
    // Just an exact 0 is caught here, unlike the 1e-20 limit in mul_vec_mat3. The undivided x, y,
    // z are stored then.
    if (r[3] == 0.0) {
        math_warning("mul_vec_mat2: devision by zero\n");
        copy_vec(v, r);
        return;
    }
    set_vec(v, r[0] / r[3], r[1] / r[3], r[2] / r[3]);
}

void mul_vec_mat3(double *out, const double *v, const double *m) {
    double r[4];
    transform_homogeneous(r, v, m);
    if (std::fabs(r[3]) < 1e-20) {
        math_warning("mul_vec_mat3: devision by zero\n");
        log_division_dump(r, v, m);
        copy_vec(out, r);
        return;
    }
    // An affine matrix (nearly every one: placements, turns, moves) gives w = 1, and a division by
    // 1 gives the same bits: the three divisions are left out.
    if (r[3] == 1.0) {
        set_vec(out, r[0], r[1], r[2]);
        return;
    }
    // The perspective division: (4, 6, 8) with w = 2 becomes (2, 3, 4).
    set_vec(out, r[0] / r[3], r[1] / r[3], r[2] / r[3]);
}

void rotate_vec_by_mat(double *v, const double *m) { rotate_vec_by_mat_to(v, v, m); }

void rotate_vec_by_mat_to(double *out, const double *v, const double *m) {
    // The translation is left out, as suits directions. The three sums are complete before out is
    // written, which is what lets rotate_vec_by_mat pass v twice.
    double x = v[0] * m[0] + v[1] * m[4] + v[2] * m[8];
    double y = v[0] * m[1] + v[1] * m[5] + v[2] * m[9];
    double z = v[0] * m[2] + v[1] * m[6] + v[2] * m[10];
    set_vec(out, x, y, z);
}

namespace {
bool is_zero_vec(const double *v) { return v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0; }
}  // namespace

int orthonormalize_axis_system(double *x, double *y, double *z) {
    double ax[3], ay[3], az[3];
    copy_vec(ax, x);
    copy_vec(ay, y);
    copy_vec(az, z);
    // One missing axis can be rebuilt from the other two; with two missing the frame is
    // undetermined.
    if (is_zero_vec(ax) + is_zero_vec(ay) + is_zero_vec(az) > 1) return -1;
    if (is_zero_vec(ax)) cross_product(ax, ay, az);
    if (is_zero_vec(ay)) cross_product(ay, az, ax);
    if (is_zero_vec(az)) cross_product(az, ax, ay);
    // y and z are rebuilt at right angles while x keeps its direction. With x = (2, 0, 0), y = (1,
    // 1, 0), z = 0, z is first filled as (0, 0, 2), then y becomes (0, 4, 0) and z (0, 0, 8),
    // before normalizing.
    cross_product(ay, az, ax);
    cross_product(az, ax, ay);
    // The caller's axes are still unchanged at this point, so a failure leaves them as they were.
    if (normalize_vector(ax) || normalize_vector(ay) || normalize_vector(az)) return -1;
    copy_vec(x, ax);
    copy_vec(y, ay);
    copy_vec(z, az);
    return 0;
}

int init_rotate_around_line_mat(double *m, const double *p0, const double *p1, double degrees) {
    // z starts as zero so that orthonormalize_axis_system fills it in. If p0 equals p1, x is zero
    // as well and the call fails with -1.
    double x[3], y[3], z[3] = {0, 0, 0};
    copy_vec(x, p1);
    sub_vec(x, p0);
    get_perpendicular_vector(x, y);
    if (orthonormalize_axis_system(x, y, z) != 0) return -1;

    double axes[16], to_local[16], turn[16], step[16];
    // With the axes as rows, this matrix leads from the line's frame to the world; its inverse
    // leads back.
    init_identity_mat(axes);
    copy_vec(axes + 0, x);
    copy_vec(axes + 4, y);
    copy_vec(axes + 8, z);
    init_identity_mat(to_local);
    if (invert_mat(to_local, axes) != 0) {
        math_error("VORNIX_group_rotate_around_line: failed inverting the matrix\n");
        return -1;
    }
    double back[3];
    negate_vec(back, p0);
    double result[16];
    // The order matters: move p0 to the origin, enter the line's frame, turn about its x axis,
    // leave the frame, move back. For 90 degrees around the line from (1, 0, 0) to (1, 0, 1), the
    // point (2, 0, 0) lands on (1, 1, 0).
    init_translate_mat(result, back);
    mul_mat_in_place(result, to_local);
    init_rotate_x_mat(turn, deg_to_rad(degrees));
    mul_mat_in_place(result, turn);
    mul_mat_in_place(result, axes);
    init_translate_mat(step, p0);
    mul_mat_in_place(result, step);
    copy_mat(m, result);
    return 0;
}
