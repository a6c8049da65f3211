// Joining polygons that share an edge, splitting by a plane, and
// continuing one polygon's bitmap coordinates onto another.
#include <cmath>
#include <vector>

#include "core/groups/group.h"
#include "core/log/report.h"
#include "core/math/plane.h"
#include "core/math/vector.h"
#include "core/text/jstring.h"
#include "core/polygons/polygon.h"

namespace {

// Corners of two polygons count as one corner only within this distance. It is separate from the
// `tolerance` argument of join_polygons, which reaches the plane test alone, so a loose plane
// tolerance does not merge corners that merely lie near each other.
constexpr double SHARED_POINT_TOLERANCE = 1e-10;

// Compares positions only: bitmap coordinates, colour and brightness may differ between two
// corners in the same place.
bool same_place(const point *a, const point *b, double tolerance) {
    const double pa[3] = {a->x, a->y, a->z}, pb[3] = {b->x, b->y, b->z};
    return are_points_close(pa, pb, tolerance) == 1;
}

const point *next_wrapping(const polygon *poly, const point *p) { return p->next ? p->next : poly->points; }

// The point list links forwards only, so the predecessor is found by walking from the head; for
// the head itself it is the last point. `p` must belong to `poly`, as the walk has no test for the
// end of the list.
const point *previous_wrapping(const polygon *poly, const point *p) {
    const point *previous = poly->points;
    if (previous == p) {
        while (previous->next) previous = previous->next;
        return previous;
    }
    while (previous->next != p) previous = previous->next;
    return previous;
}

bool names_contain_corner(const polygon *poly) { return poly->name && jstristr(poly->name, "corner"); }

// The joined polygon takes its values from one of the two, so bitmaps, group and plane must agree
// beforehand or the other's would be lost.
bool joinable(const polygon *a, const polygon *b, double tolerance) {
    if (a->bitmap != b->bitmap || a->rare().second_bitmap != b->rare().second_bitmap || a->group != b->group) return false;
    if (!are_planes_close(a->plane, b->plane, tolerance)) return false;
    // A missing bitmap name matches only another missing name, and jstrcmp below is reached only
    // with two names.
    if (!a->bitmap_name || !b->bitmap_name) return !a->bitmap_name && !b->bitmap_name;
    return jstrcmp(a->bitmap_name, b->bitmap_name) == 0;
}

// Copies the points of `poly` from `from` up to, not including, `to` (wrapping) into `outline`.
int copy_run(polygon *outline, const polygon *poly, const point *from, const point *to) {
    // Equal ends copy nothing. `to` must be a point of `poly`, or the wrapping walk would not
    // stop.
    for (const point *p = from; p != to; p = next_wrapping(poly, p))
        if (polygon_add_point_copy(outline, p) != 0) return -1;
    return 0;
}

// Builds the outline from the part of each polygon away from the shared edge. For A (0,0) (1,0)
// (1,1) (0,1) and B (1,0) (2,0) (2,1) (1,1) the pairs meet at (1,0) and (1,1); A gives (1,1) (0,1)
// (0,0) and B gives (1,0) (2,0) (2,1), six corners in ring order. The caller owns the result.
polygon *join_along_edge(const polygon *a, const polygon *b) {
    // Every pair is looked at, so the two coincident pairs are found even when one point of A
    // meets two points of B (a polygon with a doubled corner).
    const point *a1 = nullptr, *b1 = nullptr, *a2 = nullptr, *b2 = nullptr;
    for (const point *pa = a->points; pa && !a2; pa = pa->next) {
        for (const point *pb = b->points; pb && !a2; pb = pb->next) {
            if (!same_place(pa, pb, SHARED_POINT_TOLERANCE)) continue;
            if (!a1) {
                a1 = pa;
                b1 = pb;
            } else {
                a2 = pa;
                b2 = pb;
            }
        }
    }
    polygon *joined = init_poly();
    if (!joined) return nullptr;
    polygon_copy_values(joined, a);
    if (names_contain_corner(b)) polygon_set_name(joined, b->name);
    int copied;
    // Tells on which side of the pairs the shared edge lies. If the neighbours beyond the second
    // pair coincide too, the edge runs across the end of A's list, and the runs start from the
    // opposite points; otherwise the long way round would be left out.
    if (same_place(next_wrapping(a, a2), previous_wrapping(b, b2), SHARED_POINT_TOLERANCE))
        copied = copy_run(joined, a, a1, a2) | copy_run(joined, b, b2, b1);
    else
        copied = copy_run(joined, a, a2, a1) | copy_run(joined, b, b1, b2);
    if (copied != 0 || joined->num_points < 3) {
        reportf("join_polygons: an error occured\n");
        free_polygon(joined);
        return nullptr;
    }
    // Corners left in the middle of a straight side by the join are dealt with before the
    // convexity test. Two convex polygons can still form an L shape, which is refused.
    if (remove_polys_redandent_points(joined, SHARED_POINT_TOLERANCE) < 0 || is_poly_convex(joined) != 1) {
        free_polygon(joined);
        return nullptr;
    }
    polygon_calculate_bounding_box(joined, 1);
    return joined;
}

// Adds the crossing of the edge a-b with the plane to both pieces.
void add_crossing(const point *a, const point *b, const double *plane, polygon *front, polygon *back) {
    // A split point holds a clip point followed by a second part that starts at CLIP_POINT_SIZE,
    // hence the two pointers passed on below. Both pieces receive the same crossing, so their cut
    // edges meet without a gap.
    double split_a[SPLIT_POINT_SIZE], split_b[SPLIT_POINT_SIZE], crossing[SPLIT_POINT_SIZE];
    split_point_from_point(split_a, a);
    split_point_from_point(split_b, b);
    if (intersect_split_edge_with_plane(plane, split_a, split_b, crossing) != PLANE_CROSSING) {
        reportf("split_polygon: Very odd, no intersection !\n");
        return;
    }
    polygon_add_point_from_clip_point(front, crossing, crossing + CLIP_POINT_SIZE);
    polygon_add_point_from_clip_point(back, crossing, crossing + CLIP_POINT_SIZE);
}

int side_of(const point *p, const double *plane, double tolerance) {
    const double position[3] = {p->x, p->y, p->z};
    return get_plane_point_relation(plane, position, tolerance);
}

// A corner on the plane is opposite to nothing: it goes into both pieces itself, so no crossing is
// needed beside it.
bool opposite(int a, int b) {
    return (a == PLANE_SIDE_POSITIVE && b == PLANE_SIDE_NEGATIVE) || (a == PLANE_SIDE_NEGATIVE && b == PLANE_SIDE_POSITIVE);
}

// Solves a e0 + b e2 = d on the axes i, j: false when that 2 x 2 system is singular.
bool solve_on_axes(const double *e0, const double *e2, const double *d, int i, int j, double *a, double *b) {
    // Cramer's rule. The determinant is the area spanned by the two edges as seen along the axis
    // left out, so it vanishes when the polygon stands edge-on to that view.
    const double determinant = e0[i] * e2[j] - e0[j] * e2[i];
    if (std::fabs(determinant) < 1e-30) return false;
    *a = (d[i] * e2[j] - d[j] * e2[i]) / determinant;
    *b = (e0[i] * d[j] - e0[j] * d[i]) / determinant;
    return true;
}

// Shifts a coordinate by whole numbers so that its smallest value is not negative.
void shift_to_non_negative(polygon *poly, int index) {
    // Starting from 0 leaves coordinates that are all positive alone. A smallest value of -1.25
    // has floor -2, so 2 is added and it becomes 0.75; a whole shift keeps the place within a
    // repeating bitmap.
    double smallest = 0;
    for (const point *p = poly->points; p; p = p->next) smallest = std::fmin(smallest, point_coord(p, index));
    if (smallest < 0) polygon_shift_points_coord(poly, index, -std::floor(smallest));
}

}  // namespace

int polygons_count_shared_points(const polygon *a, const polygon *b, double tolerance) {
    if (!a || !b) return 0;
    int shared = 0;
    // Pairs are counted, not corners: one corner of A on a doubled corner of B counts twice.
    for (const point *pa = a->points; pa; pa = pa->next)
        for (const point *pb = b->points; pb; pb = pb->next)
            if (same_place(pa, pb, tolerance)) shared++;
    return shared;
}

// Returns a new polygon, or null when the two do not fit; neither input is changed. Two shared
// pairs mean a common edge. More are accepted only when the count equals the number of corners of
// one polygon.
polygon *join_polygons(const polygon *a, const polygon *b, double tolerance) {
    if (!a || !b || a->num_points < 3 || b->num_points < 3) {
        reportf("join_polygons: poly==NULL || poly->num_points<3\n");
        return nullptr;
    }
    if (!joinable(a, b, tolerance)) return nullptr;
    const int shared = polygons_count_shared_points(a, b, SHARED_POINT_TOLERANCE);
    if (shared <= 1) return nullptr;
    if (shared == 2) return join_along_edge(a, b);
    if (shared != a->num_points && shared != b->num_points) return nullptr;
    // One polygon lies wholly on the other: the larger one stands for both.
    const polygon *larger = b->num_points > a->num_points ? b : a;
    const polygon *other = larger == a ? b : a;
    polygon *joined = duplicate_polygon(larger);
    if (joined && names_contain_corner(other)) polygon_set_name(joined, other->name);
    return joined;
}

// Walks the corners once and hands each to the piece on its side. Cutting the square (0,0) (2,0)
// (2,2) (0,2) at x = 1 adds (1,0) and (1,2) to both, so each piece ends with four corners.
int split_polygon(polygon *source, const double *plane, polygon *front, polygon *back, int family, double tolerance) {
    if (!source || !front || !back) {
        reportf("split_polygon: poly==NULL\n");
        return -1;
    }
    if (source->num_points < 3) {
        reportf("split_polygon: less then 3 points in input poly\n");
        return -1;
    }
    polygon_copy_values(front, source);
    polygon_copy_values(back, source);

    const point *previous = nullptr;
    // Starting as "on the plane" keeps the first corner from asking for a crossing with a
    // predecessor that does not exist yet.
    int previous_side = PLANE_SIDE_ON;
    const int first_side = side_of(source->points, plane, tolerance);
    for (const point *p = source->points; p; previous = p, p = p->next) {
        const int side = side_of(p, plane, tolerance);
        if (side == PLANE_SIDE_ON) {
            polygon_add_point_copy(front, p);
            polygon_add_point_copy(back, p);
        } else {
            if (opposite(side, previous_side)) add_crossing(previous, p, plane, front, back);
            polygon_add_point_copy(side == PLANE_SIDE_POSITIVE ? front : back, p);
        }
        previous_side = side;
    }
    // The closing edge, from the last corner back to the first, is not seen by the loop.
    if (opposite(previous_side, first_side)) add_crossing(previous, source->points, plane, front, back);

    if (back->num_points == 1 || back->num_points == 2) reportf("split_poly: illegal back_piece was created\n");
    if (front->num_points == 1 || front->num_points == 2) reportf("split_poly: illegal front_piece was created\n");
    polygon_calculate_bounding_box(front, 0);
    polygon_calculate_bounding_box(back, 0);

    // `head` is a local copy that the list calls may change. The source is taken out only after
    // both pieces have been offered to its family.
    if (family) {
        polygon *head = source->rare().family_head;
        if (add_polygon_family_list(&head, front) != 0) reportf("split_polygon: add_polygon_family_list() failed\n");
        if (add_polygon_family_list(&head, back) != 0) reportf("split_polygon: add_polygon_family_list() failed2\n");
        back->set_rare(&polygon_rare::family_head, front->rare().family_head);
        polygon_remove_from_family_list(&head, source);
    } else {
        // Pieces outside a family must carry no link, whatever polygon_copy_values gave them.
        for (polygon *piece : {front, back}) {
            piece->set_rare(&polygon_rare::family_next, nullptr);
            piece->set_rare(&polygon_rare::family_head, nullptr);
        }
    }
    calculate_poly_plane(front);
    calculate_poly_plane(back);
    polygon_make_coplanner(front, 0);
    polygon_make_coplanner(back, 0);
    return 0;
}

// Expresses each target point as r1 + a e0 + b e2 and applies the same a and b to the reference's
// coordinates. With edges (1,0,0) and (0,1,0) from the origin, the point (3,2,0) gives a = 3, b =
// 2. Reference corners in one line make it fail with -1.
int match_bitmap_cords(const polygon *reference, polygon *target) {
    if (!reference || reference->num_points < 3 || !target) {
        reportf("match_bitmap_cords: polygon doesnt have three points\n");
        return -1;
    }
    const point *r0 = reference->points, *r1 = r0->next, *r2 = r1->next;
    const double e0[3] = {r0->x - r1->x, r0->y - r1->y, r0->z - r1->z};
    const double e2[3] = {r2->x - r1->x, r2->y - r1->y, r2->z - r1->z};
    // Every target point is solved before any is written, so a failure changes nothing.
    std::vector<double> uv;
    for (const point *p = target->points; p; p = p->next) {
        const double d[3] = {p->x - r1->x, p->y - r1->y, p->z - r1->z};
        double a = 0, b = 0;
        // Tries the x-y axes first, then x-z, then y-z: a reference standing upright on the x-y
        // plane has no area there but has some in another pair.
        if (!solve_on_axes(e0, e2, d, 0, 1, &a, &b) && !solve_on_axes(e0, e2, d, 0, 2, &a, &b) &&
            !solve_on_axes(e0, e2, d, 1, 2, &a, &b)) {
            reportf("set_poly_bitmap_cords: couldnt solve equation !\n");
            return -1;
        }
        uv.push_back(r1->u + a * (r0->u - r1->u) + b * (r2->u - r1->u));
        uv.push_back(r1->v + a * (r0->v - r1->v) + b * (r2->v - r1->v));
    }
    std::size_t i = 0;
    for (point *p = target->points; p; p = p->next) {
        p->u = uv[i++];
        p->v = uv[i++];
    }
    shift_to_non_negative(target, COORD_U);
    shift_to_non_negative(target, COORD_V);
    return 0;
}
