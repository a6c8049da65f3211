// Bitmap coordinates of a polygon's points: turning, mirroring, extremes and the start
// values of coordinates that were never set.
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/polygons/polygon.h"

namespace {

// The largest finite float, held as a double. The searches below start from it or its negative, so
// the first ordinary coordinate replaces it.
constexpr double FLOAT_MAX = 3.4028234663852886e38;

// The polygon alone when it has no family, else every piece of it.
template <typename F>
void for_each_piece(polygon *poly, F &&f) {
    // The family list is walked from its head, whichever piece was passed in. The link is read
    // after f returns, so f must leave family_next alone.
    if (!poly->rare().family_head) {
        f(poly);
        return;
    }
    for (polygon *piece = poly->rare().family_head; piece; piece = piece->rare().family_next) f(piece);
}

// Negates every u, then shifts the piece so that its smallest u is 0 if negation took any below 0:
// u of 0, 0.25, 1 becomes 0, -0.25, -1 and then 1, 0.75, 0.
void mirror_horizontal(polygon *piece) {
    double smallest = FLOAT_MAX;
    for (point *p = piece->points; p; p = p->next) {
        p->u = -p->u;
        if (p->u < smallest) smallest = p->u;
    }
    if (smallest < 0)
        for (point *p = piece->points; p; p = p->next) p->u -= smallest;
}

void mirror_vertical(polygon *piece) {
    if (!piece->points) return;
    // Both extremes must be known before any v is written, hence the two passes. They are copies
    // of the points' own values, so the exact comparisons below do find them; a v between them
    // stays as it is.
    double low = piece->points->v, high = low;
    for (point *p = piece->points; p; p = p->next) {
        if (p->v < low) low = p->v;
        if (p->v > high) high = p->v;
    }
    for (point *p = piece->points; p; p = p->next) {
        if (p->v == low)
            p->v = high;
        else if (p->v == high)
            p->v = low;
    }
}

// The extreme u or v of the points into *out; NULL polygon: reported, *out untouched.
void bitmap_extreme(const polygon *poly, double *out, int index, bool largest, const char *caller) {
    if (!poly) {
        reportf("%s: base_poly==NULL\n", caller);
        return;
    }
    // With no points this start value is what the caller receives.
    double best = largest ? -FLOAT_MAX : FLOAT_MAX;
    for (const point *p = poly->points; p; p = p->next) {
        const double value = point_coord(p, index);
        if (largest ? value > best : value < best) best = value;
    }
    if (out) *out = best;
}

// The extreme box coordinate (0..5) over a module list, computing missing boxes.
double list_extreme(polygon *first, int box_index, const char *caller) {
    // The box holds its minimums at 0 to 2 and its maximums at 3 to 5, so the index also chooses
    // the direction of the search.
    const bool largest = box_index >= 3;
    if (!first) {
        reportf("%s: base_poly==NULL\n", caller);
        // As a double this literal lies slightly beyond FLOAT_MAX, so comparing an empty list's
        // result with FLOAT_MAX for equality fails.
        return largest ? -3.4028235e38 : 3.4028235e38;
    }
    double best = largest ? -FLOAT_MAX : FLOAT_MAX;
    for (polygon *poly = first; poly; poly = poly->next) {
        if (!poly->box_valid) polygon_calculate_bounding_box(poly, 0);
        const double value = poly->box[box_index];
        if (largest ? value > best : value < best) best = value;
    }
    return best;
}

}  // namespace

// Moves u, v and brightness one point towards the head, the first point's values going to the
// last: A, B, C becomes B, C, A. Positions, u2 and v2 stay.
int poly_rotate_texture(polygon *poly) {
    if (!poly || poly->num_points < 2 || !poly->points) {
        reportf("poly_rotate_texture: bad poly\n");
        return -1;
    }
    point *first = poly->points;
    // Saved first because the loop overwrites the head before the last point needs its values. The
    // other points read from a successor not yet written.
    const double u = first->u, v = first->v, brightness = first->brightness;
    for (point *p = first; p; p = p->next) {
        const point *source = p->next;
        p->u = source ? source->u : u;
        p->v = source ? source->v : v;
        p->brightness = source ? source->brightness : brightness;
    }
    // The count of turns wraps at num_points, when the values are back where they began.
    poly->set_rare(&polygon_rare::bitmap_rotation, (poly->rare().bitmap_rotation + 1) % poly->num_points);
    return 0;
}

// Here steps is the absolute rotation wanted, from 0 to num_points - 1, not a number of further
// turns.
int polygon_set_bitmap_rotation(polygon *poly, int steps) {
    if (!poly || steps < 0 || steps >= poly->num_points) return -1;
    if (steps == poly->rare().bitmap_rotation) return 0;
    const int n = poly->num_points;
    // Turning goes one way only, so a lower target is reached by wrapping round. With 4 points,
    // going from 3 to 1 gives -2 % 4 = -2, then 2 turns: 3, 0, 1. Adding n is needed because %
    // keeps the negative sign.
    const int turns = ((steps - poly->rare().bitmap_rotation) % n + n) % n;
    for (int i = 0; i < turns; i++)
        if (poly_rotate_texture(poly) != 0) return -1;
    return 0;
}

void polygon_mirror_horizontal_bitmap(polygon *poly) {
    if (poly) for_each_piece(poly, mirror_horizontal);
}

void polygon_mirror_vertical_bitmap(polygon *poly) {
    if (poly) for_each_piece(poly, mirror_vertical);
}

// Looks at this polygon's own points only, not at the other pieces of its family.
void get_polygon_min_bm_x(const polygon *poly, double *out) {
    bitmap_extreme(poly, out, COORD_U, false, "get_polygon_min_bm_x");
}
void get_polygon_min_bm_y(const polygon *poly, double *out) {
    bitmap_extreme(poly, out, COORD_V, false, "get_polygon_min_bm_y");
}
void get_polygon_max_bm_y(const polygon *poly, double *out) {
    bitmap_extreme(poly, out, COORD_V, true, "get_polygon_max_bm_y");
}

double get_polygon_list_min_x(polygon *first) { return list_extreme(first, 0, "get_polygon_list_min_x"); }
double get_polygon_list_min_y(polygon *first) { return list_extreme(first, 1, "get_polygon_list_min_y"); }
double get_polygon_list_min_z(polygon *first) { return list_extreme(first, 2, "get_polygon_list_min_z"); }
double get_polygon_list_max_x(polygon *first) { return list_extreme(first, 3, "get_polygon_list_max_x"); }
double get_polygon_list_max_y(polygon *first) { return list_extreme(first, 4, "get_polygon_list_max_y"); }
double get_polygon_list_max_z(polygon *first) { return list_extreme(first, 5, "get_polygon_list_max_z"); }

// Either index of a pair sets the whole pair, u with v or u2 with v2. Points after the third keep
// their values.
int polygon_initialize_texture_coords_of_first_three_points(polygon *poly, int index) {
    int first_index;
    if (index == COORD_U || index == COORD_V)
        first_index = COORD_U;
    else if (index == COORD_U2 || index == COORD_V2)
        first_index = COORD_U2;
    else {
        reportf("polygon_initialize_texture_coords_of_first_three_points: failed to fix polygon\n");
        char line[64];
        std::snprintf(line, sizeof line, "\tbad coordinate index is %d\n", index);
        write_engine_log_text(line);
        return -1;
    }
    if (!poly || poly->num_points < 3) return -1;
    const double starts[3][2] = {{0, 0}, {1, 0}, {1, 1}};
    point *p = poly->points;
    for (int i = 0; i < 3; i++, p = p->next) {
        // Relies on each v index following directly after its u index.
        point_coord(p, first_index) = starts[i][0];
        point_coord(p, first_index + 1) = starts[i][1];
    }
    return 0;
}

// One value further than 1e-6 from zero is enough to leave the polygon alone.
int polygon_protect_against_zero_coord(polygon *poly, int index, int fix) {
    if (!poly || poly->num_points <= 2) {
        reportf("polygon_protect_against_zero_coord: poly has less than 3 points\n");
        return -1;
    }
    for (const point *p = poly->points; p; p = p->next) {
        const double value = point_coord(p, index);
        if (value < -1e-6 || value > 1e-6) return 0;
    }
    // Without fix the answer is 0 here too, so the result does not reveal that all the values were
    // near zero.
    if (!fix) return 0;
    // This rewrites the partner coordinate as well: when only v is all zero, the first three
    // points lose their u values too.
    return polygon_initialize_texture_coords_of_first_three_points(poly, index);
}

// The order matters little to the outcome of a full repair: once u has been initialised, the third
// point has v = 1, so the check of v passes. A failure does not stop the remaining checks, but
// makes the result -1.
int polygon_protect_texture_coords(polygon *poly, int fix) {
    int result = 0;
    for (int index : {COORD_U, COORD_V, COORD_U2, COORD_V2})
        if (polygon_protect_against_zero_coord(poly, index, fix) != 0) result = -1;
    return result;
}
