// The math exports: thin doors onto the math library, refusing NULL arrays.
#include <initializer_list>

#include "core/math/interpolation.h"
#include "core/math/line.h"
#include "core/math/math_report.h"
#include "core/math/plane.h"
#include "core/math/scalar.h"
#include "core/math/vector.h"
#include "vornix_impl_math.h"

namespace {
// Kept apart from refuse_null because the cross and product exports use it alone and refuse NULL
// without a report.
bool any_null(std::initializer_list<const void *> arguments) {
    for (const void *argument : arguments)
        if (!argument) return true;
    return false;
}

// True (after reporting) when one of the arguments is NULL.
bool refuse_null(const char *export_name, std::initializer_list<const void *> arguments) {
    if (!any_null(arguments)) return false;
    // The export's own name goes into the text, so the log tells which call had the NULL.
    math_errorf("%s: NULL argument\n", export_name);
    return true;
}

// Stands for both a NULL argument and an illegal line. It exceeds ordinary distances, so a search
// for the nearest line passes over it.
constexpr double ILLEGAL_LINE_DISTANCE = 1e300;
}  // namespace

namespace vornix_impl {

double VORNIX_math_get_square_distance(const char *export_name, const double p1[3], const double p2[3]) {
    // The 0.0 for NULL equals the distance between two identical points; the return value alone
    // cannot tell them apart.
    if (refuse_null(export_name, {p1, p2})) return 0.0;
    return get_square_distance(p1, p2);
}

double VORNIX_math_get_distance(const char *export_name, const double p1[3], const double p2[3]) {
    if (refuse_null(export_name, {p1, p2})) return 0.0;
    return get_distance(p1, p2);
}

int VORNIX_math_does_segment_intersect_plane(const char *export_name, const double plane[4], const double p0[3],
                                             const double p1[3], double out[3]) {
    if (refuse_null(export_name, {plane, p0, p1, out})) return 0;
    double crossing[3];
    // The infinite line is tried first. Without a crossing, out still gets a defined point, p0.
    if (intersect_line_with_plane(plane, p0, p1, crossing) != PLANE_CROSSING) {
        copy_vec(out, p0);
        return 0;
    }
    // Asks whether the crossing also lies on the segment: with the plane z = 0, the segment from z
    // = 1 to z = 3 has a line crossing but returns 0. The same array goes into this call, so out
    // receives what the segment test leaves in it. Copying last lets out be p0 or p1.
    int on_segment = intersect_segment_with_plane(plane, p0, p1, crossing) == PLANE_CROSSING;
    copy_vec(out, crossing);
    return on_segment;
}

double VORNIX_math_get_distance_between_point_and_line(const char *export_name, const double p[3], const double p0[3],
                                                       const double p1[3]) {
    if (refuse_null(export_name, {p, p0, p1})) return ILLEGAL_LINE_DISTANCE;
    double square = get_square_distance_between_point_and_line(p, p0, p1);
    // A negative square is the mark of an illegal line and must be sorted out before the root.
    // line_foot has already reported it, so this adds a second text that names the export.
    if (square < 0) {
        math_errorf("%s: internal error\n", export_name);
        return ILLEGAL_LINE_DISTANCE;
    }
    return safe_sqrt(square);
}

int VORNIX_math_get_closest_point_on_line(const char *export_name, const double p[3], const double p0[3],
                                          const double p1[3], double out[3]) {
    // A NULL leaves out untouched, whereas an illegal line also returns -1 but sets out to (0, 0,
    // 0).
    if (refuse_null(export_name, {p, p0, p1, out})) return -1;
    return get_closest_point_on_line(p, p0, p1, out);
}

int VORNIX_math_is_point_on_segment(const char *export_name, const double p[3], const double p0[3],
                                    const double p1[3]) {
    // NULL gives the same 0 as a point off the segment.
    if (refuse_null(export_name, {p, p0, p1})) return 0;
    return is_point_on_segment(p, p0, p1);
}

int VORNIX_math_points_to_plane(const char *export_name, double out_plane[4], const double p0[3], const double p1[3],
                                const double p2[3]) {
    if (refuse_null(export_name, {out_plane, p0, p1, p2})) return -1;
    // Built in a local so that out_plane may share memory with one of the points. The copy is made
    // whatever the result, so callers must check the return value before using the plane.
    double plane[4];
    int result = points_to_plane(plane, p0, p1, p2);
    copy_plane(out_plane, plane);
    return result;
}

int VORNIX_math_get_plane_point_relations(const char *export_name, const double plane[4], const double p[3],
                                          double tolerance) {
    // Just the pointers are checked here; tolerance is passed on as it came.
    if (refuse_null(export_name, {plane, p})) return 0;
    return get_plane_point_relation(plane, p, tolerance);
}

int VORNIX_math_is_clockwise(const char *export_name, const double p0[3], const double p1[3], const double p2[3]) {
    // A 0 has three causes: NULL, points turning the other way, or degenerate points. The first
    // and last also leave a reported error.
    if (refuse_null(export_name, {p0, p1, p2})) return 0;
    return is_clockwise(p0, p1, p2);
}

int VORNIX_math_is_clockwise_from_direction(const char *export_name, const double direction[3], const double p0[3],
                                            const double p1[3], const double p2[3]) {
    if (refuse_null(export_name, {direction, p0, p1, p2})) return 0;
    return is_clockwise_from_direction(direction, p0, p1, p2);
}

int VORNIX_math_get_reflected_direction(const char *export_name, const double plane_normal[3],
                                        const double direction[3], double out[3]) {
    if (refuse_null(export_name, {plane_normal, direction, out})) return -1;
    // normalize_vector works in place and the caller's normal is const, so a copy is scaled: (3,
    // 0, 0) becomes (1, 0, 0). If that fails, out is left untouched.
    double normal[3];
    copy_vec(normal, plane_normal);
    if (normalize_vector(normal) != 0) return -1;
    return plane_get_reflected_direction(normal, direction, out);
}

double *VORNIX_math_cross(const char *export_name, const double a[3], const double b[3], double out[3]) {
    // Refuses without a report. On success out itself is returned, so the call can be used inside
    // a larger expression.
    if (any_null({a, b, out})) return nullptr;
    cross_product(out, a, b);
    return out;
}

double VORNIX_math_product(const char *export_name, const double a[3], const double b[3]) {
    // Silent as well, and 0.0 is also the product of perpendicular vectors.
    if (any_null({a, b})) return 0.0;
    return dot_product(a, b);
}

int VORNIX_math_normalize_vector(const char *export_name, double v[3]) {
    // Changes the caller's vector in place; NULL gives -1 without a report.
    if (!v) return -1;
    return normalize_vector(v);
}

double VORNIX_math_get_vector_length(const char *export_name, const double v[3]) {
    if (refuse_null(export_name, {v})) return 0.0;
    return get_vector_length(v);
}

int VORNIX_math_calculate_polygon_interpolation_equation(const char *export_name, const double points[9],
                                                         const double values[3], const double normal[3],
                                                         double out_equation[4]) {
    // The returned type belongs to out_equation and must be handed to the evaluating export with
    // it: a normal of (0, 0, 1) returns 0, meaning x and y are read. NULL and points without a
    // plane both give -1.
    if (refuse_null(export_name, {points, values, normal, out_equation}))
        return -1;
    return calculate_polygon_interpolation_equation(points, values, normal, out_equation);
}

double VORNIX_math_get_interpolated_value_using_equation(const char *export_name, const double p[3],
                                                         const double equation[4], int equation_type) {
    // Just the pointers are checked; a negative equation_type is reported further down and also
    // gives 0.
    if (refuse_null(export_name, {p, equation})) return 0.0;
    return get_interpolated_value_using_equation(p, equation, equation_type);
}

}  // namespace vornix_impl
