/*
 * Spreads a value linearly over a polygon's plane. Both calculate functions collect three corners
 * and three values and let equation_from fit a plane through the (u, v, value) points. The caller
 * must keep the returned type with the equation, since evaluation needs it to read the same two
 * coordinates again.
 */
#include "core/math/interpolation.h"

#include <cmath>

#include "core/math/math_report.h"
#include "core/math/plane.h"
#include "core/math/vector.h"

namespace {
// Dropping the axis with the largest normal component keeps the projected polygon from collapsing
// into a line. On ties y wins over x and z, and x over z: (1, 1, 0) gives XZ.
int equation_type_for(const double *normal) {
    double nx = std::fabs(normal[0]), ny = std::fabs(normal[1]), nz = std::fabs(normal[2]);
    if (ny >= nz && ny >= nx) return EQUATION_TYPE_XZ;
    if (nx >= ny && nx >= nz) return EQUATION_TYPE_YZ;
    return EQUATION_TYPE_XY;
}

// The two coordinates of p that an equation of this type reads.
void equation_coordinates(const double *p, int type, double *u, double *v) {
    // The last branch takes whatever is neither 0 nor 1; negative types are turned away before
    // evaluation gets here.
    if (type == EQUATION_TYPE_XY) {
        *u = p[0];
        *v = p[1];
    } else if (type == EQUATION_TYPE_XZ) {
        *u = p[0];
        *v = p[2];
    } else {
        *u = p[1];
        *v = p[2];
    }
}

int equation_from(const double *const points[3], const double *values, const double *normal, double *eq) {
    int type = equation_type_for(normal);
    double uvw[3][3];
    for (int i = 0; i < 3; ++i) {
        equation_coordinates(points[i], type, &uvw[i][0], &uvw[i][1]);
        uvw[i][2] = values[i];
    }
    // The plane can stay unnormalized because its scale cancels in the later division. Values 10,
    // 20, 10 at (u, v) = (0, 0), (1, 0), (0, 1) give a multiple of (-10, 0, 1, -10), which at
    // (0.5, 0) yields (10 + 5) / 1 = 15.
    if (points_to_plane_unnormalized(eq, uvw[0], uvw[1], uvw[2]) != 0) return -1;
    return type;
}
}  // namespace

int calculate_polygon_interpolation_equation(const double *points, const double *values, const double *normal,
                                             double *eq) {
    const double *corners[3] = {points, points + 3, points + 6};
    return equation_from(corners, values, normal, eq);
}

int calculate_clip_point_interpolation_equation(const double *clip_points, const double *normal, int index,
                                                double *eq) {
    // Must come before the corners are read, as index is used directly as an offset into each clip
    // point.
    if (index < 0 || index >= CLIP_POINT_SIZE) {
        math_errorf("calculate_clip_point_interpolation_equation: value index %d out of range\n", index);
        return -1;
    }
    // The corners lie CLIP_POINT_SIZE doubles apart, and the first three doubles of each serve as
    // its position.
    const double *corners[3] = {clip_points, clip_points + CLIP_POINT_SIZE, clip_points + 2 * CLIP_POINT_SIZE};
    double values[3] = {corners[0][index], corners[1][index], corners[2][index]};
    return equation_from(corners, values, normal, eq);
}

double get_interpolated_value_using_equation(const double *p, const double *eq, int type) {
    // Catches the -1 of a failed calculation when a caller passes it on unchecked.
    if (type < 0) {
        math_errorf("get_interpolated_value_using_equation: invalid equation_type. equation_type==%ld\n",
                    static_cast<long>(type));
        return 0;
    }
    // With c near zero the plane runs parallel to the value axis and has no single value at (u,
    // v). The negated comparison also stops a NaN.
    if (!(std::fabs(eq[2]) > 1e-50)) {
        math_error("get_interpolated_value_using_equation: bad equation\n");
        return 0;
    }
    double u, v;
    equation_coordinates(p, type, &u, &v);
    return (-eq[3] - eq[0] * u - eq[1] * v) / eq[2];
}
