// Axis systems of polygons, the matrix that turns one polygon onto another, flipping the visible
// side, and moving or transforming a polygon.
#include <cmath>

#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/polygons/point_moves.h"
#include "core/polygons/polygon.h"

namespace {

// Builds frames of three axes from a polygon's plane and edges, turns a pair of frames into a
// rotation matrix, and edits point lists in place. Both paired-frame functions go through
// axes_against; the matrix builder then inverts the first polygon's frame and multiplies it by the
// second's. Axis 0 is the normal or direction, and matrices hold axes in rows with the translation
// at 12 to 14. Edits write the points first, then remake the values derived from them.
constexpr double FLOAT_MAX = 3.4028234663852886e38;

void edge_vector(const polygon *poly, const point *p, double *out) {
    const point *q = p->next ? p->next : poly->points;
    set_vec(out, q->x - p->x, q->y - p->y, q->z - p->z);
}

// Axis 1 of a polygon: its normalised edge most nearly perpendicular to `direction`.
int edge_across(const polygon *poly, const double *direction, double *axis) {
    // Edges are compared before normalising, so a short edge can beat a longer one at the same
    // angle. Equal edges keep the first, and an exact zero cannot be beaten, which ends the walk.
    double best = FLOAT_MAX;
    for (const point *p = poly->points; p; p = p->next) {
        double edge[3];
        edge_vector(poly, p, edge);
        const double along = std::fabs(dot_product(edge, direction));
        if (along < best) {
            best = along;
            copy_vec(axis, edge);
            if (along == 0) break;
        }
    }
    return normalize_vector(axis);
}

// The axes of a polygon (p_axes) and of a direction (d_axes) sharing axis 1 as far as possible.
// `fallbacks` are tried in turn for the direction's axis 1 when the projection is zero.
int axes_against(const polygon *poly, const double *direction, double *p_axes, double *d_axes,
                 const double (*fallbacks)[3], int fallback_count) {
    if (!poly || poly->num_points < 2) return -1;
    copy_vec(p_axes, poly->plane);
    if (edge_across(poly, direction, p_axes + 3) != 0) return -1;
    cross_product(p_axes + 6, p_axes, p_axes + 3);

    copy_vec(d_axes, direction);
    double projected[3];
    // Removes the part of the polygon's axis 1 that lies along the direction, which must have unit
    // length. With axis 1 (0.6, 0, 0.8) and direction (0, 0, 1) the dot product is 0.8, the
    // remainder is (0.6, 0, 0), and normalising gives (1, 0, 0).
    mul_vec_scalar(projected, direction, dot_product(p_axes + 3, direction));
    set_vec(d_axes + 3, p_axes[3] - projected[0], p_axes[4] - projected[1], p_axes[5] - projected[2]);
    int i = 0;
    // Each fallback passes through the same normalising test before it is accepted; once they run
    // out the result is -1, with d_axes only partly filled.
    while (normalize_vector(d_axes + 3) != 0) {
        if (i == fallback_count) return -1;
        copy_vec(d_axes + 3, fallbacks[i++]);
    }
    cross_product(d_axes + 6, d_axes, d_axes + 3);
    return 0;
}

void axes_matrix(double *m, const double *axes) {
    init_identity_mat(m);
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++) m[4 * row + column] = axes[3 * row + column];
}

void shift_points(polygon *poly, const double *offset, const char *failure) {
    note_point_positions_changed();
    for (point *p = poly->points; p; p = p->next) {
        p->x += offset[0];
        p->y += offset[1];
        p->z += offset[2];
    }
    // The plane's distance term depends on position, so a shift needs a new plane although the
    // normal does not turn. A failure is only reported: the box is still rebuilt and the callers
    // return 0.
    if (calculate_poly_plane(poly) != 0) reportf("%s", failure);
    polygon_calculate_bounding_box(poly, 1);
}

}  // namespace

int polygon_get_axis_system(const polygon *poly, double *axis0, double *axis1, double *axis2) {
    if (!poly || poly->num_points < 2) return -1;
    copy_vec(axis0, poly->plane);
    const double toward_y[3] = {0, 1, 0}, toward_z[3] = {0, 0, 1};
    double best = FLOAT_MAX, chosen[3] = {0, 0, 0};
    bool nearest_y = true;
    for (const point *p = poly->points; p; p = p->next) {
        double edge[3];
        edge_vector(poly, p, edge);
        // The raw edge is measured against a unit vector, so length and sense count as well as
        // angle: (0, 10, 0) lies 81 from toward_y, (1, 0, 0) only 2.
        const double to_y = get_square_distance(edge, toward_y), to_z = get_square_distance(edge, toward_z);
        if (to_y < best) {
            best = to_y;
            copy_vec(chosen, edge);
            nearest_y = true;
        }
        if (to_z < best) {
            best = to_z;
            copy_vec(chosen, edge);
            nearest_y = false;
        }
    }
    if (normalize_vector(chosen) != 0) return -1;
    // Both branches give the same handedness. With normal (1, 0, 0), a y edge (0, 1, 0) gives axis
    // 2 (0, 0, 1), and a z edge (0, 0, 1) gives axis 1 (0, 1, 0).
    if (nearest_y) {
        copy_vec(axis1, chosen);
        cross_product(axis2, axis0, axis1);
    } else {
        copy_vec(axis2, chosen);
        cross_product(axis1, chosen, axis0);
    }
    return 0;
}

int polygon_get_mutual_axis_systems(const polygon *p, const polygon *q, double *p_axes, double *q_axes) {
    if (!p || !q || q->num_points < 2) return -1;
    const point *q0 = q->points, *q1 = q0->next;
    const double fallback[1][3] = {{q1->x - q0->x, q1->y - q0->y, q1->z - q0->z}};
    return axes_against(p, q->plane, p_axes, q_axes, fallback, 1);
}

int polygon_get_direction_axis_systems(const polygon *poly, const double *direction, double *poly_axes,
                                       double *direction_axes) {
    if (!direction) return -1;
    double d[3] = {direction[0], direction[1], direction[2]};
    if (normalize_vector(d) != 0) return -1;
    const double fallbacks[2][3] = {{d[1], -d[0], d[2]}, {d[0], -d[2], d[1]}};
    return axes_against(poly, d, poly_axes, direction_axes, fallbacks, 2);
}

int polygon_rotate_mat_to_match_referance_polygon(const polygon *p, const polygon *q, double *matrix) {
    double p_axes[9], q_axes[9];
    if (polygon_get_mutual_axis_systems(p, q, p_axes, q_axes) != 0) {
        reportf("polygon_rotate_mat_to_match_referance_polygon: polygon_get_mutual_axis_systems failed\n");
        return -1;
    }
    double from[16], to[16];
    axes_matrix(from, p_axes);
    // The inverse leads from world space into p's own axes, and the product leads out again along
    // q's, so p's normal lands on q's.
    if (invert_mat3(from, from) != 0) {
        reportf("polygon_rotate_mat_to_match_referance_polygon: failed inverting the matrix\n");
        return -1;
    }
    axes_matrix(to, q_axes);
    mul_mat_mat(matrix, from, to);
    double centre[3] = {0, 0, 0};
    for (const point *pt = p->points; pt; pt = pt->next) {
        const double position[3] = {pt->x, pt->y, pt->z};
        add_vec(centre, position);
    }
    mul_vec_scalar(centre, centre, 1.0 / p->num_points);
    double moved[3];
    mul_vec_mat3(moved, centre, matrix);
    // Until here the matrix turns about the world origin. Taking off the centre's displacement
    // keeps the mean of p's points fixed: a centre (10, 0, 0) turned to (0, 10, 0) gives
    // translation (10, -10, 0), which brings it back.
    for (int i = 0; i < 3; i++) matrix[12 + i] -= moved[i] - centre[i];
    return 0;
}

int polygon_flip_visible_side(polygon *poly) {
    if (!poly) return 0;
    if (poly->num_points < 2) return 0;
    // The points themselves are turned round (their handles stay valid); each vertex normal is
    // negated so that it keeps facing the visible side.
    point *reversed = nullptr;
    poly->last_point = poly->points->handle;
    for (point *p = poly->points; p;) {
        point *next = p->next;
        p->next = reversed;
        reversed = p;
        for (int i = 0; i < 3; i++) p->normal[i] = static_cast<std::int8_t>(-p->normal[i]);
        p = next;
    }
    poly->points = reversed;
    // The plane follows the order of the first three points, so the reversed list turns its normal
    // round. Positions are unchanged, so the box needs no update. On failure the points stay
    // reversed.
    if (calculate_poly_plane(poly) != 0) {
        reportf("polygon_flip_visible_side: failed to calculate normal\n");
        return -1;
    }
    return 0;
}

int polygon_transform(polygon *poly, const double *centre, const double *matrix) {
    if (!poly || !centre || !matrix) return -1;
    double m[16];
    if (poly->rotated) {
        // A polygon that faces the camera is only scaled and moved, never turned.
        init_identity_mat(m);
        // A row's length is the scale along its axis, free of the turn: rows (0, 2, 0), (-2, 0, 0)
        // and (0, 0, 2) put 2, 2, 2 on the diagonal.
        for (int row = 0; row < 3; row++) m[5 * row] = get_vector_length(matrix + 4 * row);
        set_mat_translation(m, matrix[12], matrix[13], matrix[14]);
    } else {
        copy_mat(m, matrix);
    }
    note_point_positions_changed();
    // poly->centre is rewritten only after this loop, by the box, so a caller may pass it as the
    // centre.
    for (point *p = poly->points; p; p = p->next) {
        double position[3] = {p->x - centre[0], p->y - centre[1], p->z - centre[2]};
        mul_vec_mat2(position, m);
        p->x = position[0] + centre[0];
        p->y = position[1] + centre[1];
        p->z = position[2] + centre[2];
    }
    int result = 0;
    // A camera-facing polygon keeps its stored plane. For others a failed plane gives -1, yet the
    // points stay moved and the box is remade to match.
    if (!poly->rotated && calculate_poly_plane(poly) != 0) {
        reportf("polygon_transform: internalerror\n");
        result = -1;
    }
    polygon_calculate_bounding_box(poly, 1);
    return result;
}

// Axis 0 is x, 1 is y and other values mean z; polygon_transform turns away null pointers. A pure
// rotation has rows of length 1, so a camera-facing polygon stays put apart from rounding.
int polygon_rotate_about_axis(polygon *poly, const double *centre, int axis, double radians) {
    double m[16];
    if (axis == 0)
        init_rotate_x_mat(m, radians);
    else if (axis == 1)
        init_rotate_y_mat(m, radians);
    else
        init_rotate_z_mat(m, radians);
    return polygon_transform(poly, centre, m);
}

int polygon_set_location(polygon *poly, const double *from, const double *to) {
    if (!poly || !from || !to) return -1;
    const double offset[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    shift_points(poly, offset, "polygon_set_location: internal error\n");
    return 0;
}

int polygon_move(polygon *poly, const double *offset) {
    if (!poly || !offset) return -1;
    shift_points(poly, offset, "polygon_move: internal error\n");
    return 0;
}
