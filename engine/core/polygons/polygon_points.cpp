// The point list of a polygon.
#include <cmath>

#include "core/frame/handle_table.h"
#include "core/log/report.h"
#include "core/math/vector.h"
#include "core/polygons/point_moves.h"
#include "core/polygons/polygon.h"

namespace {

// The remembered last point when it still is one (a live point of this polygon with nothing after
// it), else the end found by walking the list.
point *last_point(polygon *poly) {
    if (poly->last_point) {
        point *known = lookup<point>(poly->last_point);
        if (known && known->polygon == poly && !known->next && poly->points) return known;
    }
    point *p = poly->points;
    while (p && p->next) p = p->next;
    // Remembering the walk's result lets the next append skip the walk; 0 stands for an empty
    // list.
    poly->last_point = p ? p->handle : 0;
    return p;
}

// Shared by the appending functions below; `caller` only names the function in the reports. On
// failure the polygon's list and count are untouched.
point *append_point(polygon *poly, const double *values, const char *caller) {
    if (!poly) {
        reportf("%s: poly==NULL\n", caller);
        return nullptr;
    }
    point *p = point_create(poly, values);
    if (!p) {
        reportf("%s: failed to alloc mem\n", caller);
        return nullptr;
    }
    if (point *last = last_point(poly))
        last->next = p;
    else
        poly->points = p;
    poly->last_point = p->handle;
    poly->num_points++;
    return p;
}

// Rounds half up, then clamps before the cast: 127.5 gives 128, -3 gives 0 and 300 gives 255.
std::uint8_t colour_byte(double value) {
    double rounded = std::floor(value + 0.5);
    if (rounded < 0) return 0;
    if (rounded > 255) return 255;
    return static_cast<std::uint8_t>(rounded);
}

}  // namespace

int polygon_add_point(polygon *poly, const double *values) {
    return append_point(poly, values, "polygon_add_point") ? 0 : -1;
}

point *polygon_append_point(polygon *poly, const double *values) {
    return append_point(poly, values, "polygon_add_point");
}

int polygon_add_point_to_head(polygon *poly, const double *values) {
    if (!poly) {
        reportf("polygon_add_point_to_head: poly==NULL\n");
        return -1;
    }
    // The point is created before anything is linked, so a failure leaves the list as it was.
    point *p = point_create(poly, values);
    if (!p) {
        reportf("polygon_add_point_to_head: failed to alloc mem\n");
        return -1;
    }
    // Only in an empty list is the new head also the tail. This has to be tested before `points`
    // is overwritten below.
    if (!poly->points) poly->last_point = p->handle;
    p->next = poly->points;
    poly->points = p;
    poly->num_points++;
    return 0;
}

// Detaches the point without freeing it and hands it back to the caller; NULL when it is not in
// this polygon's list.
point *polygon_remove_point(polygon *poly, point *p) {
    if (!poly || !p) return nullptr;
    point *before = nullptr;
    // `link` addresses the pointer that leads to the current point, so removing the head needs no
    // special case. `before` trails one point behind to supply the new tail.
    for (point **link = &poly->points; *link; before = *link, link = &(*link)->next) {
        if (*link != p) continue;
        *link = p->next;
        // The remembered tail must move back here: a removed point has no successor and its
        // `polygon` field is not changed, so last_point() could still accept it and the next
        // append would hang on a detached point.
        if (!p->next) poly->last_point = before ? before->handle : 0;
        p->next = nullptr;
        poly->num_points--;
        return p;
    }
    return nullptr;
}

// Counts from 0; a negative n or one past the end gives NULL.
point *polygon_get_nth_point(const polygon *poly, int n) {
    if (!poly || n < 0) return nullptr;
    point *p = poly->points;
    while (p && n-- > 0) p = p->next;
    return p;
}

int polygon_add_point_copy(polygon *poly, const point *source) {
    if (!source) return -1;
    double values[POINT_COORDS];
    point_get_values(source, values);
    point *p = append_point(poly, values, "polygon_add_point_copy");
    if (!p) return -1;
    // Colour and normal are set on the finished point, the normal exactly as stored in the source,
    // without normalising it again.
    p->r = source->r;
    p->g = source->g;
    p->b = source->b;
    for (int i = 0; i < 3; i++) p->normal[i] = source->normal[i];
    return 0;
}

int polygon_add_point_from_clip_point(polygon *poly, const double *clip_point, const double *normal) {
    point *p = append_point(poly, clip_point, "polygon_add_point_from_clip_point");
    if (!p) return -1;
    // Clipping can leave fractional colours in slots 8 to 10, hence the rounding and clamping.
    p->r = colour_byte(clip_point[8]);
    p->g = colour_byte(clip_point[9]);
    p->b = colour_byte(clip_point[10]);
    // A zero normal cannot be normalised and stays "no normal".
    if (normal) point_set_normal(p, normal);
    return 0;
}

// The array needs room up to index 10: the point's values first, then its colour as doubles that
// clipping can interpolate.
void clip_point_from_point(double *clip_point, const point *p) {
    point_get_values(p, clip_point);
    clip_point[8] = p->r;
    clip_point[9] = p->g;
    clip_point[10] = p->b;
}

// A split point is a clip point followed by the normal, so the array must hold CLIP_POINT_SIZE + 3
// doubles.
void split_point_from_point(double *split_point, const point *p) {
    clip_point_from_point(split_point, p);
    for (int i = 0; i < 3; i++) split_point[CLIP_POINT_SIZE + i] = p->normal[i];
}

// The strict comparison keeps the first of equal points. An empty list gives NULL, but `poly`
// itself must not be NULL; the same holds for the minimum below.
point *polygon_get_point_with_max_coord(const polygon *poly, int index) {
    point *best = poly->points;
    for (point *p = best; p; p = p->next)
        if (point_coord(p, index) > point_coord(best, index)) best = p;
    return best;
}

point *polygon_get_point_with_min_coord(const polygon *poly, int index) {
    point *best = poly->points;
    for (point *p = best; p; p = p->next)
        if (point_coord(p, index) < point_coord(best, index)) best = p;
    return best;
}

point *polygon_get_middle_point_by_coord(const polygon *poly, int index, const point *a, const point *b) {
    if (!poly || !a || !b) return nullptr;
    const double va = point_coord(a, index), vb = point_coord(b, index);
    double best_score = -1;
    point *best = nullptr;
    for (point *p = poly->points; p; p = p->next) {
        if (p == a || p == b) continue;
        const double value = point_coord(p, index);
        // Positive between the two values and largest halfway: with va = 0 and vb = 10, a value of
        // 5 scores 25, 2 scores 16, 10 scores 0 and 12 scores -24. The order of a and b does not
        // matter. Scores of -1 or less never win, so NULL is possible even when other points
        // exist.
        const double score = (vb - value) * (value - va);
        if (score > best_score) {
            best_score = score;
            best = p;
        }
    }
    return best;
}

void polygon_shift_points_coord(polygon *poly, int index, double delta) {
    if (!poly) return;
    // Only a shift of x, y or z moves points in space, so a shift of another coordinate is not
    // announced. The plane and bounding box are not recalculated here.
    if (index == COORD_X || index == COORD_Y || index == COORD_Z) note_point_positions_changed();
    for (point *p = poly->points; p; p = p->next) point_coord(p, index) += delta;
}
