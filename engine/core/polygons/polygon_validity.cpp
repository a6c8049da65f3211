// The validity rule every loaded or edited polygon passes, in one pass over a copy of its corners.
// A drag in the editor runs it for every moved polygon at every step; taken test by test, the
// steps would walk the point list a dozen times and choose the projection axes five times. The
// copy lets each test read the corners from one small array, the five coordinate fits share the
// axes and one walk over the points, and the convexity test takes its first triple's plane from
// the plane just computed from the same three points. Every number is formed by the same
// operations in the same order as the tests one by one (plane.h's builders, the same sums), so the
// results are the same to the bit; a polygon the copy cannot hold takes the tests one by one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <emmintrin.h>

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

// Several doubles worked on together, one lane each: each lane is rounded exactly as the same
// operation on its own would round it.
typedef double four_lanes __attribute__((vector_size(32)));
constexpr int kLanes = 4;

// One value per corner, read one at a time or two corners at a time (the processor's registers
// hold two doubles). The lane past an odd last corner holds whatever an earlier polygon left: it is
// worked on, never used.
constexpr int kPairs = (MAX_POINTS_IN_POLYGON + 1) / 2;
union corner_values {
    __m128d pair[kPairs];
    double at[2 * kPairs];
};

// A polygon's corners copied out of its list: positions and the corrected coordinates.
struct corners {
    int count = 0;
    point *points[MAX_POINTS_IN_POLYGON];
    double position[MAX_POINTS_IN_POLYGON][3];
    corner_values coordinate[CORRECTED_COUNT];

    // False when the list is longer than the array or disagrees with the point count.
    bool take(polygon *poly) {
        count = 0;
        for (point *p = poly->points; p; p = p->next) {
            if (count == MAX_POINTS_IN_POLYGON) return false;
            points[count] = p;
            set_vec(position[count], p->x, p->y, p->z);
            coordinate[0].at[count] = p->u;
            coordinate[1].at[count] = p->v;
            coordinate[2].at[count] = p->u2;
            coordinate[3].at[count] = p->v2;
            coordinate[4].at[count] = p->brightness;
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

// The fit of one coordinate over the projected corners: the plane through its first three corners
// that have a value (or the first three corners when fewer have one), unnormalised. False when the
// three lie in a line.
bool fit_one(const corners &c, int n, int first_axis, int second_axis, double *fit) {
    const double *values = c.coordinate[n].at;
    int chosen[3] = {0, 1, 2}, found = 0;
    for (int i = 0; i < c.count && found < 3; ++i)
        if (values[i] != COORD_NOT_SET) chosen[found++] = i;
    if (found < 3) chosen[0] = 0, chosen[1] = 1, chosen[2] = 2;
    double projected[3][3];
    for (int m = 0; m < 3; ++m) {
        const double *at = c.position[chosen[m]];
        set_vec(projected[m], at[first_axis], at[second_axis], values[chosen[m]]);
    }
    return points_to_plane_unnormalized(fit, projected[0], projected[1], projected[2]) == 0;
}

// The fits of u, v, u2 and v2 at once, when each is fitted through the first three corners (none
// of them lacks a value): one lane a coordinate, each formed by the operations of
// points_to_plane_unnormalized in its order. The fits share their third component, which depends
// on the corners' projected positions alone.
void fit_four(const corners &c, int first_axis, int second_axis, double fit[][4], bool *fitted) {
    const double *p0 = c.position[0], *p1 = c.position[1], *p2 = c.position[2];
    const double a0 = p0[first_axis], b0 = p0[second_axis];
    const double a1 = p1[first_axis], b1 = p1[second_axis];
    const double a2 = p2[first_axis], b2 = p2[second_axis];
    const four_lanes v0 = {c.coordinate[0].at[0], c.coordinate[1].at[0], c.coordinate[2].at[0], c.coordinate[3].at[0]};
    const four_lanes v1 = {c.coordinate[0].at[1], c.coordinate[1].at[1], c.coordinate[2].at[1], c.coordinate[3].at[1]};
    const four_lanes v2 = {c.coordinate[0].at[2], c.coordinate[1].at[2], c.coordinate[2].at[2], c.coordinate[3].at[2]};
    // Edges p1 - p0 and p2 - p1; normal = (p2 - p1) x (p1 - p0); d = -(normal . p0).
    const double first_edge_a = a1 - a0, first_edge_b = b1 - b0;
    const double second_edge_a = a2 - a1, second_edge_b = b2 - b1;
    const four_lanes first_edge_v = v1 - v0, second_edge_v = v2 - v1;
    const four_lanes x = second_edge_b * first_edge_v - second_edge_v * first_edge_b;
    const four_lanes y = second_edge_v * first_edge_a - second_edge_a * first_edge_v;
    const double z = second_edge_a * first_edge_b - second_edge_b * first_edge_a;
    const four_lanes d = -((x * a0 + y * b0) + z * v0);
    for (int n = 0; n < kLanes; ++n) {
        fit[n][0] = x[n], fit[n][1] = y[n], fit[n][2] = z, fit[n][3] = d[n];
        fitted[n] = std::fabs(x[n]) > 1e-150 || std::fabs(y[n]) > 1e-150 || std::fabs(z) > 1e-150;
    }
}

// The coordinate auto-correction of a polygon of more than three points against its plane, with its
// texture coordinates protected against all-zero values since the last change: the fit of each
// coordinate over the plane, then every coordinate that strays from its fit takes the fit's value.
// u, v, u2 and v2 are fitted at once, and the values are worked out two corners at a time: the
// divisions, one per corner and coordinate, are most of the work, and a divider takes a pair at
// about the cost of one.
bool corrected_coordinates(const corners &c, const double *plane) {
    int first_axis, second_axis;
    widest_projection_axes(plane, first_axis, second_axis);
    double fit[CORRECTED_COUNT][4];
    bool fitted[CORRECTED_COUNT];
    bool first_three_set = true;
    for (int n = 0; n < CORRECTED_COUNT; ++n)
        for (int m = 0; m < 3; ++m) first_three_set &= c.coordinate[n].at[m] != COORD_NOT_SET;
    if (first_three_set) {
        fit_four(c, first_axis, second_axis, fit, fitted);
        fitted[4] = fit_one(c, 4, first_axis, second_axis, fit[4]);
    } else {
        for (int n = 0; n < CORRECTED_COUNT; ++n) fitted[n] = fit_one(c, n, first_axis, second_axis, fit[n]);
    }
    bool ok = true;
    for (int n = 0; n < CORRECTED_COUNT; ++n) {
        if (fitted[n] && fit[n][2] >= -1e-30 && fit[n][2] <= 1e-30) {
            reportf("polygon_are_bitmap_cords_ok: Internal error\n");
            fitted[n] = false;
        }
        if (!fitted[n]) ok = false;
    }
    // The projected corners two at a time, built in registers from the copy (stored one by one and
    // read back whole, they would wait for the stores). The lane past an odd last corner repeats it.
    const int pairs = (c.count + 1) / 2;
    __m128d along_first[kPairs], along_second[kPairs];
    for (int g = 0; g < pairs; ++g) {
        const double *low = c.position[2 * g], *high = c.position[std::min(2 * g + 1, c.count - 1)];
        along_first[g] = _mm_set_pd(high[first_axis], low[first_axis]);
        along_second[g] = _mm_set_pd(high[second_axis], low[second_axis]);
    }
    // What each corner keeps: its value when that is set and within 1e-30 of its fit, else the fit's
    // value there, formed as the per-coordinate fit forms it: (-d - a * first - b * second) / c. The
    // values are written only when one of them changed: a step of a drag that leaves every value on
    // its fit writes nothing, and the points' records are not made dirty to be written back to
    // memory unchanged.
    corner_values kept[CORRECTED_COUNT];
    const __m128d not_set = _mm_set1_pd(COORD_NOT_SET), close = _mm_set1_pd(1e-30);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m128i last_in_use = c.count % 2 ? _mm_set_epi64x(0, -1) : _mm_set1_epi64x(-1);
    __m128i changed = _mm_setzero_si128();
    for (int n = 0; n < CORRECTED_COUNT; ++n) {
        if (!fitted[n]) continue;
        const __m128d minus_d = _mm_set1_pd(-fit[n][3]), along_a = _mm_set1_pd(fit[n][0]);
        const __m128d along_b = _mm_set1_pd(fit[n][1]), across = _mm_set1_pd(fit[n][2]);
        for (int g = 0; g < pairs; ++g) {
            const __m128d expected = _mm_div_pd(
                _mm_sub_pd(_mm_sub_pd(minus_d, _mm_mul_pd(along_a, along_first[g])), _mm_mul_pd(along_b, along_second[g])),
                across);
            const __m128d value = c.coordinate[n].pair[g];
            const __m128d off_by = _mm_and_pd(_mm_sub_pd(value, expected), magnitude);
            const __m128d strays = _mm_or_pd(_mm_cmpeq_pd(value, not_set), _mm_cmpgt_pd(off_by, close));
            const __m128d keep = _mm_or_pd(_mm_and_pd(strays, expected), _mm_andnot_pd(strays, value));
            kept[n].pair[g] = keep;
            __m128i differs = _mm_xor_si128(_mm_castpd_si128(keep), _mm_castpd_si128(value));
            if (g == pairs - 1) differs = _mm_and_si128(differs, last_in_use);
            changed = _mm_or_si128(changed, differs);
        }
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(changed, _mm_setzero_si128())) == 0xFFFF) return ok;
    double point::*const members[CORRECTED_COUNT] = {&point::u, &point::v, &point::u2, &point::v2,
                                                     &point::brightness};
    for (int i = 0; i < c.count; ++i)
        for (int n = 0; n < CORRECTED_COUNT; ++n)
            if (fitted[n]) c.points[i]->*members[n] = kept[n].at[i];
    return ok;
}

// polygon_protect_texture_coords in fix mode, told by the copy which coordinates are all zero (and
// so need a start): the copy is taken again after each start, as the next coordinate's test reads
// what the start wrote.
void protect_texture_coordinates(polygon *poly, corners &c) {
    for (int n = 0; n < 4; ++n) {
        bool all_zero = true;
        for (int i = 0; i < c.count && all_zero; ++i)
            if (c.coordinate[n].at[i] < -1e-6 || c.coordinate[n].at[i] > 1e-6) all_zero = false;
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
