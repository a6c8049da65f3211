// The validity rule every loaded or edited polygon passes, in one pass over a copy of its corners.
// A drag in the editor runs it for every moved polygon at every step; taken test by test, the
// steps would walk the point list a dozen times and choose the projection axes five times. The
// copy lets each test read the corners from one small array, the five coordinate fits share the
// axes and one walk over the points, and the convexity test takes its first triple's plane from
// the plane just computed from the same three points. Every number is formed by the same
// operations in the same order as the tests one by one (plane.h's builders, the same sums), so the
// results are the same to the bit; a polygon the copy cannot hold takes the tests one by one.
#include <cmath>
#include <cstdio>

#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/math/plane.h"
#include "core/math/scalar.h"
#include "core/math/vector.h"
#include "core/polygons/corner_fit.h"
#include "core/polygons/polygon.h"
#include "core/settings/engine_settings.h"

namespace {

#if defined(__SSE2__)
namespace corner_fit = corner_fit_two_by_two;
#else
namespace corner_fit = corner_fit_one_by_one;
#endif

constexpr double ON_PLANE_TOLERANCE = 0.001;
constexpr double CONVEX_TOLERANCE = 0.01;

// The texture coordinates the protection starts when all zero, in its order.
constexpr int PROTECTED[] = {COORD_U, COORD_V, COORD_U2, COORD_V2};

// A polygon's corners copied out of its list.
struct corners : corner_copy {
    bool take(polygon *poly) { return corner_copy::take(poly->points, poly->num_points); }
    void position(int i, double *at) const { set_vec(at, axis[0].at[i], axis[1].at[i], axis[2].at[i]); }
};

// polygon_calculate_values from the copy: the plane of the first three corners, the box with its
// centre, the brightness and the fade distance, each formed as polygon_values.cpp forms it (the
// plane by points_to_plane, the box from FLOAT_MAX by strict comparisons in corner order, the sums
// in corner order). False, with nothing written, when the plane cannot be made: the caller then
// lets polygon_calculate_values fail with its report. A polygon turned to face the camera has a box
// of its own, made there.
constexpr double FLOAT_MAX = 3.4028234663852886e38;
bool values_from_copy(polygon *poly, const corners &c) {
    double p0[3], p1[3], p2[3], plane[4];
    c.position(0, p0);
    c.position(1, p1);
    c.position(2, p2);
    if (points_to_plane(plane, p0, p1, p2) != 0) return false;
    copy_plane(poly->plane, plane);
    if (poly->rotated) {
        polygon_calculate_bounding_box(poly, 1);
    } else {
        auto lower = [](double at, double low) { return at < low ? at : low; };
        auto higher = [](double at, double high) { return at > high ? at : high; };
        double low_x = FLOAT_MAX, low_y = FLOAT_MAX, low_z = FLOAT_MAX;
        double high_x = -FLOAT_MAX, high_y = -FLOAT_MAX, high_z = -FLOAT_MAX;
        for (int i = 0; i < c.count; ++i) {
            const double x = c.axis[0].at[i], y = c.axis[1].at[i], z = c.axis[2].at[i];
            low_x = lower(x, low_x), low_y = lower(y, low_y), low_z = lower(z, low_z);
            high_x = higher(x, high_x), high_y = higher(y, high_y), high_z = higher(z, high_z);
        }
        set_vec(poly->box, low_x, low_y, low_z);
        set_vec(poly->box + 3, high_x, high_y, high_z);
        set_vec(poly->centre, (low_x + high_x) / 2, (low_y + high_y) / 2, (low_z + high_z) / 2);
        poly->box_valid = 1;
    }
    double sum = 0, smallest = c.brightness.at[0];
    for (int i = 0; i < c.count; ++i) {
        sum += c.brightness.at[i];
        smallest = c.brightness.at[i] < smallest ? c.brightness.at[i] : smallest;
    }
    poly->brightness = truncate_to_int(sum / poly->num_points);
    poly->min_brightness = truncate_to_int(smallest);
    polygon_calculate_fade_distance(poly);
    return true;
}

// polygon_are_all_points_on_plane at ON_PLANE_TOLERANCE, on the copy.
bool all_on_plane(const corners &c, const double *plane) {
    for (int i = 0; i < c.count; ++i) {
        double at[3];
        c.position(i, at);
        const double s = plane_value(plane, at);
        if (s > ON_PLANE_TOLERANCE || s < -ON_PLANE_TOLERANCE) return false;
    }
    return true;
}

// A triple's normal, unnormalised, surely within CONVEX_TOLERANCE of the unit normal in each
// component once normalised, told without the square root and division of the normalising: its
// cosine with the normal is at least sqrt(0.99996), which puts the unit normal within 0.0064 of
// it, far inside the tolerance whatever the rounding of either. The length must lie well inside
// the range where the products cannot lose it. False says nothing: the triple is then tested as
// the rule tests it.
bool surely_within_tolerance(const double *normal, const double *unit_normal) {
    const double along = dot_product(normal, unit_normal), square = dot_product(normal, normal);
    return (along > 0) & (square >= 1e-60) & (square <= 1e300) & (along * along >= 0.99996 * square);
}

// is_poly_convex on the copy of a polygon of more than three points, whose plane was just computed
// from its first three (the first triple's plane). Triple i's normal is points_to_plane's,
// (p[i+2] - p[i+1]) x (p[i+1] - p[i]): each edge is formed once and serves the two triples it
// belongs to. A polygon whose every other triple surely passes needs no normalising; otherwise the
// triples are tested as the rule tests them, in order.
bool convex(const corners &c, const double *first_plane) {
    const double *x = c.axis[0].at, *y = c.axis[1].at, *z = c.axis[2].at;
    auto edge_from = [&](int i, double *edge) { set_vec(edge, x[i + 1] - x[i], y[i + 1] - y[i], z[i + 1] - z[i]); };
    double edge[3], next_edge[3], normal[3];
    edge_from(1, edge);
    bool surely = true;
    for (int i = 1; i < c.count; ++i) {
        edge_from(i + 1, next_edge);
        cross_product(normal, next_edge, edge);
        surely &= surely_within_tolerance(normal, first_plane);
        copy_vec(edge, next_edge);
    }
    if (surely) return true;
    for (int i = 1; i < c.count; ++i) {
        // A collinear triple has no direction, and its zero normal differs from any real one.
        double start[3], next[3];
        edge_from(i, start);
        edge_from(i + 1, next);
        cross_product(normal, next, start);
        if (normalize_vector(normal) != 0) set_vec(normal, 0, 0, 0);
        for (int axis = 0; axis < 3; axis++)
            if (std::fabs(normal[axis] - first_plane[axis]) > CONVEX_TOLERANCE) return false;
    }
    return true;
}

// The fit of coordinate n over the projected corners: the plane through its first three corners
// that have a value (or the first three corners when fewer have one), as
// points_to_plane_unnormalized forms it. False when the three lie in a line.
bool fit_one(const corners &c, int n, const corner_values &first, const corner_values &second,
             coordinate_fit &fit) {
    int chosen[3] = {0, 1, 2}, found = 0;
    for (int i = 0; i < c.count && found < 3; ++i)
        if (c.value(n, i) != COORD_NOT_SET) chosen[found++] = i;
    if (found < 3) chosen[0] = 0, chosen[1] = 1, chosen[2] = 2;
    double projected[3][3];
    for (int m = 0; m < 3; ++m) set_vec(projected[m], first.at[chosen[m]], second.at[chosen[m]], c.value(n, chosen[m]));
    double plane[4];
    const bool fitted = points_to_plane_unnormalized(plane, projected[0], projected[1], projected[2]) == 0;
    fit = {plane[0], plane[1], plane[2], plane[3]};
    return fitted;
}

// The coordinate auto-correction of a polygon of more than three points against its plane, with its
// texture coordinates protected against all-zero values since the last change: the fit of each
// coordinate over the plane, then every coordinate that strays from its fit takes the fit's value.
// The values are written only when one of them changed: a step of a drag that leaves every value
// on its fit writes nothing, and the points' records are not made dirty to be written back to
// memory unchanged.
bool corrected_coordinates(const corners &c, const double *plane) {
    int first_axis, second_axis;
    widest_projection_axes(plane, first_axis, second_axis);
    const corner_values &first = c.axis[first_axis], &second = c.axis[second_axis];
    coordinate_fit fit[kCorrectedCount];
    bool fitted[kCorrectedCount] = {true, true, true, true, true};
    bool ok = true;
    const bool through_first_three = corner_fit::first_three_set(c);
    // Nearly always every coordinate is fitted through the first three corners, with a direction
    // and no report: fitted, tested and, when a value changes (a turn moves the corners off round
    // numbers at every step), written at once.
    if (through_first_three && corner_fit::fit_through_first_three_and_test(c, first, second, fit, true) >= 0)
        return true;
    if (through_first_three) {
        corner_fit::fit_through_first_three(c, first, second, fit, fitted);
    } else {
        for (int n = 0; n < kCorrectedCount; ++n) fitted[n] = fit_one(c, n, first, second, fit[n]);
    }
    for (int n = 0; n < kCorrectedCount; ++n) {
        if (fitted[n] && fit[n].c >= -1e-30 && fit[n].c <= 1e-30) {
            reportf("polygon_are_bitmap_cords_ok: Internal error\n");
            fitted[n] = false;
        }
        if (!fitted[n]) ok = false;
    }
    if (!corner_fit::changes_any(c, first, second, fit, fitted)) return ok;
    corner_fit::write_fitted(c, first, second, fit, fitted);
    return ok;
}

// polygon_protect_texture_coords in fix mode, told by the copy which coordinates are all zero (and
// so need a start): the copy is taken again after each start, as the next coordinate's test reads
// what the start wrote.
void protect_texture_coordinates(polygon *poly, corners &c) {
    int beyond_zero = corner_fit::texture_coordinates_beyond(c, 1e-6);
    for (int n = 0; n < 4; ++n) {
        if (beyond_zero & (1 << n)) continue;
        polygon_protect_against_zero_coord(poly, PROTECTED[n], 1);
        c.take(poly);
        beyond_zero = corner_fit::texture_coordinates_beyond(c, 1e-6);
    }
}

// The tests after the plane and the protection of the texture coordinates, one by one.
int remaining_tests_one_by_one(polygon *poly) {
    if (!polygon_are_all_points_on_plane(poly, ON_PLANE_TOLERANCE)) return 0;
    if (is_poly_convex(poly) == 0) return 0;
    if (polygon_auto_correct_coordinates_on_plane(poly) == 0) return 0;
    if (poly->num_points > MAX_POINTS_IN_POLYGON) {
        reportf("polygon_is_valid: warning, polygon has too many points\n");
        char line[64];
        std::snprintf(line, sizeof line, "\tMaximum number of points allowed is: %d\n", MAX_POINTS_IN_POLYGON);
        write_engine_log_text(line);
        return 0;
    }
    return 1;
}

}  // namespace

int polygon_is_valid(polygon *poly) {
    if (!poly) return 0;
    // Only one validity pass runs at a time (the engine runs on one thread).
    static corners c;
    if (poly->num_points <= 3 || !c.take(poly)) {
        if (polygon_calculate_values(poly) != 0) return 0;
        polygon_protect_texture_coords(poly, 1);
        return poly->num_points == 3 ? 1 : remaining_tests_one_by_one(poly);
    }
    // A plane the copy cannot make fails polygon_calculate_values the same way, with its report.
    if (!values_from_copy(poly, c)) {
        polygon_calculate_values(poly);
        return 0;
    }
    protect_texture_coordinates(poly, c);
    if (!all_on_plane(c, poly->plane)) return 0;
    if (!convex(c, poly->plane)) return 0;
    if (engine_settings.coordinates_auto_correct_mode && !corrected_coordinates(c, poly->plane)) return 0;
    return 1;
}
