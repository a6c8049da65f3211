// Geometric tests on polygons: inside tests, plane relations, coplanarity, convexity, texture
// coordinate consistency, redundant points, intersections (the validity rule: polygon_validity.cpp).
#include <cmath>
#include <initializer_list>
#include <vector>

#include "core/polygons/point_moves.h"
#include "core/settings/engine_settings.h"
#include "core/log/report.h"
#include "core/math/interpolation.h"
#include "core/math/plane.h"
#include "core/math/vector.h"
#include "core/polygons/polygon.h"

namespace {

void position_of(const point *p, double *out) { set_vec(out, p->x, p->y, p->z); }

// The point after p in its polygon, wrapping to the first.
const point *next_wrapping(const polygon *poly, const point *p) { return p->next ? p->next : poly->points; }

bool too_few_points(const polygon *poly) { return !poly || poly->num_points < 3 || !poly->points; }

// A point is redundant when its incoming and outgoing edges are parallel (within the tolerance).
bool is_redundant(const point *previous, const point *p, const point *next, double tolerance) {
    double in[3] = {p->x - previous->x, p->y - previous->y, p->z - previous->z};
    double out[3] = {next->x - p->x, next->y - p->y, next->z - p->z};
    double cross[3];
    cross_product(cross, in, out);
    const double zero[3] = {0, 0, 0};
    return are_points_close(cross, zero, tolerance) == 1;
}

point *last_point(const polygon *poly) {
    point *p = poly->points;
    while (p && p->next) p = p->next;
    return p;
}

void remove_and_free(polygon *poly, point *p) { point_free(polygon_remove_point(poly, p)); }

// Only texture coordinates get a start when all of them are zero: brightness levels that are all
// zero are a dark polygon, nothing to repair (and there is no start to give them).
bool is_texture_coordinate(int index) {
    return index == COORD_U || index == COORD_V || index == COORD_U2 || index == COORD_V2;
}

}  // namespace

int is_point_inside_polygon(const double *x, const polygon *poly, double tolerance) {
    if (too_few_points(poly)) {
        reportf("is_point_inside_polygon: poly==NULL || poly->num_points<3\n");
        return -1;
    }
    for (const point *p = poly->points; p; p = p->next) {
        const point *q = next_wrapping(poly, p);
        double edge[3] = {q->x - p->x, q->y - p->y, q->z - p->z};
        double edge_plane[4];
        cross_product(edge_plane, edge, poly->plane);
        normalize_vector(edge_plane);
        double end[3];
        position_of(q, end);
        edge_plane[3] = -dot_product(edge_plane, end);
        if (get_plane_point_relation(edge_plane, x, tolerance) != PLANE_SIDE_POSITIVE) return 0;
    }
    return 1;
}

// Winding angles: seen from the point (projected onto the polygon's plane), each edge turns by a
// signed angle about the normal; around a point inside they add up to a full turn, outside to none.
// The signed angle comes from atan2 so angles beyond 90 degrees keep their size and sign. A point on
// an edge or a corner counts as inside.
int is_point_inside_polygon_concave(const double *x, const polygon *poly) {
    if (too_few_points(poly)) {
        reportf("is_point_inside_polygon: poly==NULL || poly->num_points<3\n");
        return -1;
    }
    constexpr double on_boundary = 1e-9;
    const double *normal = poly->plane;
    const double height = dot_product(normal, x) + poly->plane[3];
    const double projected[3] = {x[0] - height * normal[0], x[1] - height * normal[1], x[2] - height * normal[2]};
    double sum = 0;
    for (const point *p = poly->points; p; p = p->next) {
        const point *q = next_wrapping(poly, p);
        const double from_p[3] = {projected[0] - p->x, projected[1] - p->y, projected[2] - p->z};
        const double from_q[3] = {projected[0] - q->x, projected[1] - q->y, projected[2] - q->z};
        const double edge[3] = {q->x - p->x, q->y - p->y, q->z - p->z};
        // Distance to the edge p..q: from the nearest point of the segment.
        const double edge_length2 = dot_product(edge, edge);
        double along = edge_length2 > 0 ? dot_product(from_p, edge) / edge_length2 : 0;
        along = along < 0 ? 0 : along > 1 ? 1 : along;
        const double off[3] = {from_p[0] - along * edge[0], from_p[1] - along * edge[1], from_p[2] - along * edge[2]};
        if (get_vector_length(off) <= on_boundary) return 1;
        double cross[3];
        cross_product(cross, from_p, from_q);
        sum += std::atan2(dot_product(cross, normal), dot_product(from_p, from_q));
    }
    return std::fabs(sum) >= 3.14 ? 1 : 0;
}

int get_plane_poly_relations(const double *plane, const polygon *poly, double tolerance) {
    if (!poly) {
        reportf("get_plane_poly_relations: poly==NULL\n");
        return 1;
    }
    int running = PLANE_SIDE_ON;
    for (const point *p = poly->points; p; p = p->next) {
        double position[3];
        position_of(p, position);
        const int side = get_plane_point_relation(plane, position, tolerance);
        if (side == PLANE_SIDE_ON) continue;
        if (running != PLANE_SIDE_ON && running != side) return 4;
        running = side;
    }
    return running;
}

int are_all_points_behind_plane(const double *plane, const double *clip_points, int count) {
    for (int i = 0; i < count; i++)
        if (get_plane_point_relation_exact(plane, clip_points + i * CLIP_POINT_SIZE) != PLANE_SIDE_NEGATIVE) return 0;
    return 1;
}

int polygon_are_all_points_on_plane(const polygon *poly, double tolerance) {
    if (!poly) return 0;
    if (poly->num_points == 3) return 1;
    for (const point *p = poly->points; p; p = p->next) {
        double position[3];
        position_of(p, position);
        if (get_plane_point_relation(poly->plane, position, tolerance) != PLANE_SIDE_ON) return 0;
    }
    return 1;
}

int polygon_make_coplanner(polygon *poly, double tolerance) {
    if (too_few_points(poly)) {
        reportf("polygon_make_coplanner: null polygon or less then 3 points\n");
        return -1;
    }
    if (poly->num_points == 3) return 0;
    point *p = polygon_get_nth_point(poly, 3);
    for (; p; p = p->next) {
        double position[3];
        position_of(p, position);
        if (get_plane_point_relation(poly->plane, position, tolerance) == PLANE_SIDE_ON) continue;
        const double distance = dot_product(poly->plane, position) + poly->plane[3];
        note_point_positions_changed();
        p->x -= distance * poly->plane[0];
        p->y -= distance * poly->plane[1];
        p->z -= distance * poly->plane[2];
    }
    return 0;
}

int is_poly_convex(const polygon *poly) {
    if (too_few_points(poly)) {
        reportf("is_poly_convex: poly==NULL || poly->num_points<3\n");
        return -1;
    }
    if (poly->num_points == 3) return 1;
    double first_normal[4] = {0, 0, 0, 0};
    bool first = true;
    for (const point *p = poly->points; p; p = p->next) {
        const point *q = next_wrapping(poly, p), *r = next_wrapping(poly, q);
        double a[3], b[3], c[3], plane[4];
        position_of(p, a);
        position_of(q, b);
        position_of(r, c);
        // A collinear triple has no direction: its zero normal differs from any real one.
        if (points_to_plane(plane, a, b, c) != 0) set_plane(plane, 0, 0, 0, 0);
        if (first) {
            copy_plane(first_normal, plane);
            first = false;
            continue;
        }
        for (int i = 0; i < 3; i++)
            if (std::fabs(plane[i] - first_normal[i]) > 0.01) return 0;
    }
    return 1;
}

namespace {

// polygon_are_bitmap_cords_ok after its protection against all-zero coordinates.
int coordinate_fits_plane(polygon *poly, int index, int fix) {
    if (poly->num_points == 3) return 1;

    int first_axis, second_axis;
    widest_projection_axes(poly->plane, first_axis, second_axis);
    // The members read once per point, looked up once per call.
    double point::*const along_first = point_coord_member(first_axis);
    double point::*const along_second = point_coord_member(second_axis);
    double point::*const coord = point_coord_member(index);
    auto projected = [&](const point *p, double *out) { set_vec(out, p->*along_first, p->*along_second, p->*coord); };

    const point *chosen[3] = {nullptr, nullptr, nullptr};
    int found = 0;
    for (const point *p = poly->points; p && found < 3; p = p->next)
        if (p->*coord != COORD_NOT_SET) chosen[found++] = p;
    if (found < 3) {
        chosen[0] = poly->points;
        chosen[1] = chosen[0]->next;
        chosen[2] = chosen[1]->next;
    }
    double a[3], b[3], c[3], fit[4];
    projected(chosen[0], a);
    projected(chosen[1], b);
    projected(chosen[2], c);
    if (points_to_plane_unnormalized(fit, a, b, c) != 0) return 0;
    if (fit[2] >= -1e-30 && fit[2] <= 1e-30) {
        reportf("polygon_are_bitmap_cords_ok: Internal error\n");
        return 0;
    }
    for (point *p = poly->points; p; p = p->next) {
        double at[3];
        projected(p, at);
        const double expected = (-fit[3] - fit[0] * at[0] - fit[1] * at[1]) / fit[2];
        double &value = p->*coord;
        const double difference = std::fabs(value - expected);
        if (value == COORD_NOT_SET)
            value = expected;
        else if (difference > COORD_FIT_TOLERANCE && fix)
            value = expected;
        else if (difference > COORD_FIT_TOLERANCE)
            return 0;
    }
    return 1;
}

}  // namespace

int polygon_are_bitmap_cords_ok(polygon *poly, int index, int fix) {
    if (too_few_points(poly)) return 0;
    if (fix && is_texture_coordinate(index)) polygon_protect_against_zero_coord(poly, index, fix);
    return coordinate_fits_plane(poly, index, fix);
}

namespace {

// The auto-correction of every coordinate against the plane the polygon holds (the correction of
// one coordinate never touches another). The validity pass has its own, over a copy of the corners
// (polygon_validity.cpp).
int correct_coordinates_on_plane(polygon *poly) {
    if (too_few_points(poly)) return 0;
    int ok = 1;
    for (int index : {COORD_U, COORD_V, COORD_U2, COORD_V2, COORD_BRIGHTNESS}) {
        if (is_texture_coordinate(index)) polygon_protect_against_zero_coord(poly, index, 1);
        if (coordinate_fits_plane(poly, index, 1) != 1) ok = 0;
    }
    return ok;
}

}  // namespace

int polygon_auto_correct_coordinates(polygon *poly) {
    if (!engine_settings.coordinates_auto_correct_mode) return 1;
    if (calculate_poly_plane(poly) != 0) return 0;
    return correct_coordinates_on_plane(poly);
}

int polygon_auto_correct_coordinates_on_plane(polygon *poly) {
    if (!engine_settings.coordinates_auto_correct_mode) return 1;
    return correct_coordinates_on_plane(poly);
}

int does_poly_has_redandent_points(const polygon *poly, double tolerance, int *count) {
    if (too_few_points(poly)) {
        reportf("does_poly_has_redandent_points: poly==NULL || poly->num_points<3\n");
        return -1;
    }
    int redundant = 0;
    const point *previous = last_point(poly);
    for (const point *p = poly->points; p; previous = p, p = p->next)
        if (is_redundant(previous, p, next_wrapping(poly, p), tolerance)) redundant++;
    if (count) *count = redundant;
    return redundant > 0 ? 1 : 0;
}

namespace {

// The last-to-first and first-to-second corners; the count removed there, or -1.
int remove_redundant_end_points(polygon *poly, double tolerance) {
    int removed = 0;
    point *last = last_point(poly);
    point *before_last = polygon_get_nth_point(poly, poly->num_points - 2);
    if (is_redundant(before_last, last, poly->points, tolerance)) {
        if (poly->num_points < 4) {
            reportf("reduce_polys_points: polygon has no space\n");
            return -1;
        }
        remove_and_free(poly, last);
        removed = 1;
    }
    point *first = poly->points;
    if (is_redundant(last_point(poly), first, first->next, tolerance)) {
        if (poly->num_points <= 3) {
            reportf("reduce_polys_points: polygon has no space\n");
            return -1;
        }
        remove_and_free(poly, first);
        return removed + 1;
    }
    return removed;
}

}  // namespace

int remove_polys_redandent_points(polygon *poly, double tolerance) {
    if (too_few_points(poly)) {
        reportf("remove_polys_redandent_points: poly==NULL || poly->num_points<3\n");
        return -1;
    }
    // The middle points: the first redundant one goes, then everything is looked at again. Each
    // point removed adds one to whatever the rest of the work answers (a loop, not a recursion,
    // so a polygon of a million redundant points cannot exhaust the stack).
    int removed_in_middle = 0;
    for (;;) {
        point *redundant = nullptr;
        for (point *previous = poly->points, *p = previous->next; p && p->next; previous = p, p = p->next) {
            if (is_redundant(previous, p, p->next, tolerance)) {
                redundant = p;
                break;
            }
        }
        if (!redundant) break;
        if (poly->num_points <= 3) {
            reportf("remove_polys_redandent_points: polygon has no space\n");
            return -1000 + removed_in_middle;
        }
        remove_and_free(poly, redundant);
        ++removed_in_middle;
    }
    return remove_redundant_end_points(poly, tolerance) + removed_in_middle;
}

int polygon_get_texture_coords_equations(double *u_equation, double *v_equation, const polygon *poly, int index) {
    if (too_few_points(poly) || (index != COORD_U && index != COORD_U2)) return -1;
    double corners[9], u_values[3], v_values[3];
    const point *p = poly->points;
    for (int i = 0; i < 3; i++, p = p->next) {
        set_vec(corners + 3 * i, p->x, p->y, p->z);
        u_values[i] = point_coord(p, index);
        v_values[i] = point_coord(p, index + 1);
    }
    const int type = calculate_polygon_interpolation_equation(corners, u_values, poly->plane, u_equation);
    if (type < 0) return -1;
    if (calculate_polygon_interpolation_equation(corners, v_values, poly->plane, v_equation) < 0) return -1;
    return type;
}

int polygon_are_texture_coords_linear(const polygon *poly) {
    if (!poly || poly->num_points <= 3) return -1;
    double clip_points[3 * CLIP_POINT_SIZE];
    const point *p = poly->points;
    for (int i = 0; i < 3; i++, p = p->next) clip_point_from_point(clip_points + i * CLIP_POINT_SIZE, p);
    double u_equation[4], v_equation[4];
    const int u_type = calculate_clip_point_interpolation_equation(clip_points, poly->plane, COORD_U, u_equation);
    const int v_type = calculate_clip_point_interpolation_equation(clip_points, poly->plane, COORD_V, v_equation);
    if (u_type < 0 || v_type < 0) return -1;
    for (; p; p = p->next) {
        const double position[3] = {p->x, p->y, p->z};
        if (std::fabs(p->u - get_interpolated_value_using_equation(position, u_equation, u_type)) > 1e-8) return 0;
        if (std::fabs(p->v - get_interpolated_value_using_equation(position, v_equation, v_type)) > 1e-8) return 0;
    }
    return 1;
}

namespace {

// A see-through texel (palette index 255 of a bitmap with a transparent index) lets the segment
// pass: shots and movement go through the holes of a fence as the eye does.
bool hits_transparent_texel(const polygon *poly, const double *at) {
    if (poly->transparent_index < 0 || !poly->bitmap || !polygon_bitmap_index_at) return false;
    double u_equation[4], v_equation[4];
    const int type = polygon_get_texture_coords_equations(u_equation, v_equation, poly, COORD_U);
    if (type < 0) return false;
    const double u = get_interpolated_value_using_equation(at, u_equation, type);
    const double v = get_interpolated_value_using_equation(at, v_equation, type);
    return polygon_bitmap_index_at(poly->bitmap, u, v) == 255;
}

}  // namespace

int polygon_intersect_line_segment(const double *start, const double *end, const polygon *poly, double *out) {
    if (too_few_points(poly)) return 0;
    double hit[3];
    if (intersect_segment_with_plane(poly->plane, start, end, hit) != PLANE_CROSSING) return 0;
    if (is_point_inside_polygon(hit, poly, -0.001) != 1) return 0;
    if (hits_transparent_texel(poly, hit)) return 0;
    copy_vec(out, hit);
    return 1;
}

int do_polygons_intersect(const polygon *p, const polygon *q, double tolerance, double *out) {
    if (too_few_points(p) || !q) {
        reportf("do_polygons_intersect: bad params\n");
        return 0;
    }
    set_vec(out, 0, 0, 0);
    if (get_plane_poly_relations(p->plane, q, tolerance) != 4) return 0;
    if (get_plane_poly_relations(q->plane, p, tolerance) != 4) return 0;
    for (const point *a = p->points; a; a = a->next) {
        const point *b = next_wrapping(p, a);
        double start[3], end[3];
        position_of(a, start);
        position_of(b, end);
        if (polygon_intersect_line_segment(start, end, q, out) == 1) return 1;
    }
    return 0;
}
