/*
 * Solves two or three linear equations: each unknown is the determinant of m with that unknown's
 * column replaced by r, divided by the determinant of m.
 */
#include "core/math/solve.h"

#include <cmath>

#include "core/math/math_report.h"
#include "core/math/matrix.h"

namespace {
double determinant2(const double *m) { return m[0] * m[5] - m[1] * m[4]; }

// m with column `column` replaced by r (rows 0 to order - 1).
void replace_column(double *out, const double *m, int column, const double *r, int order) {
    // Copies all 16 elements, so m must be a full matrix even for order 2.
    copy_mat(out, m);
    for (int row = 0; row < order; ++row) out[4 * row + column] = r[row];
}
}  // namespace

int solve_equations(int order, double *out, const double *m, const double *r) {
    if (order != 2 && order != 3) {
        math_error("solve_equations: unsupported order\n");
        return -1;
    }
    double (*determinant)(const double *) = order == 2 ? determinant2 : get_mat_determinant;
    double det = determinant(m);
    if (!(std::fabs(det) >= 1e-35)) return -1;
    // Collected here first, so out may be the same array as r. For x + y = 3, x - y = 1 the
    // determinant is -2 and the replaced ones are -4 and -2, giving x = 2, y = 1.
    double unknowns[3];
    for (int column = 0; column < order; ++column) {
        double replaced[16];
        replace_column(replaced, m, column, r, order);
        unknowns[column] = determinant(replaced) / det;
    }
    for (int i = 0; i < order; ++i) out[i] = unknowns[i];
    return 0;
}
