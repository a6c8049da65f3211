#pragma once
// Interpolation equations: a value known at three points of a polygon, spread over the polygon's
// plane. The equation is a plane (a, b, c, d) in (u, v, value) space; its type names the two
// point coordinates u, v that it reads, leaving out the axis along which the polygon's normal is
// largest.
constexpr int EQUATION_TYPE_XY = 0;
constexpr int EQUATION_TYPE_XZ = 1;
constexpr int EQUATION_TYPE_YZ = 2;

// From three points (nine doubles), their three values and the polygon's normal: the type, or -1
// when the three (u, v, value) points give no plane.
int calculate_polygon_interpolation_equation(const double *points, const double *values, const double *normal,
                                             double *eq);
// The same on three consecutive clip points, with value number `index` (0 to 10) of each as the
// value; an index outside that range is an error and gives -1.
int calculate_clip_point_interpolation_equation(const double *clip_points, const double *normal, int index,
                                                double *eq);
// The value at p: (-d - a u - b v) / c, with (u, v) = (x, y) for type 0, (x, z) for type 1 and
// (y, z) for every type >= 2. A negative type or abs(c) <= 1e-50 is an error and gives 0.
double get_interpolated_value_using_equation(const double *p, const double *eq, int type);
