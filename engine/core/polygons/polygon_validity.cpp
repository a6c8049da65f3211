// The validity rule every loaded or edited polygon passes, in one pass over a copy of its corners.
// A drag in the editor runs it for every moved polygon at every step; taken test by test, the
// steps would walk the point list a dozen times and choose the projection axes five times. The
// copy lets each test read the corners from one small array, the five coordinate fits share the
// axes and one walk over the points, and the convexity test takes its first triple's plane from
// the plane just computed from the same three points. Every number is formed by the same
// operations in the same order as the tests one by one (plane.h's builders, the same sums), so the
// results are the same to the bit; a polygon the copy cannot hold takes the tests one by one.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstdio>

#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/math/plane.h"
#include "core/math/vector.h"
#include "core/polygons/polygon.h"
#include "core/settings/engine_settings.h"

namespace {

constexpr double ON_PLANE_TOLERANCE = 0.001;
constexpr double CONVEX_TOLERANCE = 0.01;

// The coordinates the auto-correction fits to the plane, in the order it fits them.
constexpr int CORRECTED[] = {COORD_U, COORD_V, COORD_U2, COORD_V2, COORD_BRIGHTNESS};
constexpr int CORRECTED_COUNT = 5;

// A polygon's corners copied out of its list: positions and the corrected coordinates.
struct corners {
    int count = 0;
    point *points[MAX_POINTS_IN_POLYGON];
    double position[MAX_POINTS_IN_POLYGON][3];
    double coordinate[CORRECTED_COUNT][MAX_POINTS_IN_POLYGON];

    // False when the list is longer than the array or disagrees with the point count.
    bool take(polygon *poly) {
        count = 0;
        for (point *p = poly->points; p; p = p->next) {
            if (count == MAX_POINTS_IN_POLYGON) return false;
            points[count] = p;
            set_vec(position[count], p->x, p->y, p->z);
            coordinate[0][count] = p->u;
            coordinate[1][count] = p->v;
            coordinate[2][count] = p->u2;
            coordinate[3][count] = p->v2;
            coordinate[4][count] = p->brightness;
            ++count;
        }
        return count == poly->num_points;
    }
};

// polygon_are_all_points_on_plane at ON_PLANE_TOLERANCE, on the copy.
bool all_on_plane(const corners &c, const double *plane) {
    for (int i = 0; i < c.count; ++i) {
        const double s = plane_value(plane, c.position[i]);
        if (s > ON_PLANE_TOLERANCE || s < -ON_PLANE_TOLERANCE) return false;
    }
    return true;
}

// is_poly_convex on the copy of a polygon of more than three points, whose plane was just computed
// from its first three (the first triple's plane).
bool convex(const corners &c, const double *first_plane) {
    for (int i = 1; i < c.count; ++i) {
        const int j = (i + 1) % c.count, k = (i + 2) % c.count;
        double plane[4];
        // A collinear triple has no direction: its zero normal differs from any real one.
        if (points_to_plane(plane, c.position[i], c.position[j], c.position[k]) != 0) set_plane(plane, 0, 0, 0, 0);
        for (int axis = 0; axis < 3; axis++)
            if (std::fabs(plane[axis] - first_plane[axis]) > CONVEX_TOLERANCE) return false;
    }
    return true;
}

// Four doubles worked on together: where the processor has no registers that wide, two halves.
// Each lane is rounded exactly as the same operation on its own would round it.
typedef double four_lanes __attribute__((vector_size(32)));

// The coordinate auto-correction of a polygon of more than three points against its plane, with its
// texture coordinates protected against all-zero values since the last change: the fit of each
// coordinate over the plane, then one walk writing every coordinate that strays from its fit.
// A coordinate's expected values are divided four corners at a time: the divisions (one per corner
// and coordinate) are most of the correction's work, and a divider takes a lane of four at about
// the cost of one.
bool corrected_coordinates(const corners &c, const double *plane) {
    int first_axis, second_axis;
    widest_projection_axes(plane, first_axis, second_axis);
    double fit[CORRECTED_COUNT][4];
    bool fitted[CORRECTED_COUNT];
    bool ok = true;
    for (int n = 0; n < CORRECTED_COUNT; ++n) {
        const double *values = c.coordinate[n];
        int chosen[3] = {0, 1, 2}, found = 0;
        for (int i = 0; i < c.count && found < 3; ++i)
            if (values[i] != COORD_NOT_SET) chosen[found++] = i;
        if (found < 3) chosen[0] = 0, chosen[1] = 1, chosen[2] = 2;
        double projected[3][3];
        for (int m = 0; m < 3; ++m) {
            const double *at = c.position[chosen[m]];
            set_vec(projected[m], at[first_axis], at[second_axis], values[chosen[m]]);
        }
        fitted[n] = points_to_plane_unnormalized(fit[n], projected[0], projected[1], projected[2]) == 0;
        if (fitted[n] && fit[n][2] >= -1e-30 && fit[n][2] <= 1e-30) {
            reportf("polygon_are_bitmap_cords_ok: Internal error\n");
            fitted[n] = false;
        }
        if (!fitted[n]) ok = false;
    }
    // The projected corners four at a time, built in registers from the copy (stored one by one and
    // read back whole, they would wait for the stores). Lanes past the last corner repeat it.
    constexpr int kLanes = 4;
    const int groups = (c.count + kLanes - 1) / kLanes;
    four_lanes along_first[(MAX_POINTS_IN_POLYGON + kLanes - 1) / kLanes];
    four_lanes along_second[(MAX_POINTS_IN_POLYGON + kLanes - 1) / kLanes];
    for (int g = 0; g < groups; ++g) {
        int at[kLanes];
        for (int k = 0; k < kLanes; ++k) at[k] = std::min(g * kLanes + k, c.count - 1);
        along_first[g] = four_lanes{c.position[at[0]][first_axis], c.position[at[1]][first_axis],
                                    c.position[at[2]][first_axis], c.position[at[3]][first_axis]};
        along_second[g] = four_lanes{c.position[at[0]][second_axis], c.position[at[1]][second_axis],
                                     c.position[at[2]][second_axis], c.position[at[3]][second_axis]};
    }
    // The expected value of every fitted coordinate at every corner, formed as the per-coordinate
    // fit forms it: (-d - a * first - b * second) / c.
    union expected_values {
        four_lanes group[(MAX_POINTS_IN_POLYGON + kLanes - 1) / kLanes];
        double at[MAX_POINTS_IN_POLYGON + kLanes - 1];
    } expected[CORRECTED_COUNT];
    for (int n = 0; n < CORRECTED_COUNT; ++n) {
        if (!fitted[n]) continue;
        const double *f = fit[n];
        for (int g = 0; g < groups; ++g)
            expected[n].group[g] = (-f[3] - f[0] * along_first[g] - f[1] * along_second[g]) / f[2];
    }
    // What each corner keeps: a value on its fit, or within 1e-30 of it, stays; any other takes the
    // fit's value. The corrected values are written only when one of them changed: a step of a drag
    // that leaves every value on its fit (a move that keeps the fits exact) writes nothing, and the
    // points' records are not made dirty to be written back to memory unchanged.
    bool changed = false;
    for (int n = 0; n < CORRECTED_COUNT; ++n) {
        if (!fitted[n]) continue;
        for (int i = 0; i < c.count; ++i) {
            const double expected_value = expected[n].at[i];
            const double value = c.coordinate[n][i];
            const bool strays = value == COORD_NOT_SET || std::fabs(value - expected_value) > 1e-30;
            const double kept = strays ? expected_value : value;
            changed |= std::bit_cast<std::uint64_t>(kept) != std::bit_cast<std::uint64_t>(value);
            expected[n].at[i] = kept;
        }
    }
    if (!changed) return ok;
    double point::*const members[CORRECTED_COUNT] = {&point::u, &point::v, &point::u2, &point::v2,
                                                     &point::brightness};
    for (int i = 0; i < c.count; ++i)
        for (int n = 0; n < CORRECTED_COUNT; ++n)
            if (fitted[n]) c.points[i]->*members[n] = expected[n].at[i];
    return ok;
}

// polygon_protect_texture_coords in fix mode, told by the copy which coordinates are all zero (and
// so need a start): the copy is taken again after each start, as the next coordinate's test reads
// what the start wrote.
void protect_texture_coordinates(polygon *poly, corners &c) {
    for (int n = 0; n < 4; ++n) {
        bool all_zero = true;
        for (int i = 0; i < c.count && all_zero; ++i)
            if (c.coordinate[n][i] < -1e-6 || c.coordinate[n][i] > 1e-6) all_zero = false;
        if (!all_zero) continue;
        polygon_protect_against_zero_coord(poly, CORRECTED[n], 1);
        c.take(poly);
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
    if (!poly || polygon_calculate_values(poly) != 0) return 0;
    // Only one validity pass runs at a time (the engine runs on one thread).
    static corners c;
    if (poly->num_points == 3 || !c.take(poly)) {
        polygon_protect_texture_coords(poly, 1);
        return poly->num_points == 3 ? 1 : remaining_tests_one_by_one(poly);
    }
    protect_texture_coordinates(poly, c);
    if (!all_on_plane(c, poly->plane)) return 0;
    if (!convex(c, poly->plane)) return 0;
    if (engine_settings.coordinates_auto_correct_mode && !corrected_coordinates(c, poly->plane)) return 0;
    return 1;
}
