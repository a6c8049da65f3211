/*
 * Turns a polygon about the vertical (z) line through its centre towards the camera's horizontal
 * position. The turned corners go to the caller's clip points, while the polygon's own points stay
 * as they are. The outer function picks the camera, renews a stale box when needed and stores the
 * new plane.
 */
#include "core/polygons/face_camera.h"

#include "core/camera/camera.h"
#include "core/math/line.h"
#include "core/math/matrix.h"
#include "core/math/plane.h"
#include "core/math/vector.h"
#include "core/polygons/polygon.h"

int face_camera_inside_dynamic_object = 0;

int polygon_turned_to_face_camera(const polygon *poly, const camera *cam, double *clip_points, double *plane) {
    if (!clip_points || !poly || !cam) return -1;
    const double *centre = poly->centre;
    double location[3];
    camera_get_location(cam, location);
    // Zero z keeps the turn horizontal.
    double facing[3] = {location[0] - centre[0], location[1] - centre[1], 0};
    if (normalize_vector(facing) != 0) return -1;

    if (poly->num_points < 3) return -1;
    const point *p0 = poly->points, *p1 = p0->next, *p2 = p1->next;
    const double a[3] = {p0->x, p0->y, p0->z}, b[3] = {p1->x, p1->y, p1->z}, c[3] = {p2->x, p2->y, p2->z};
    double old_plane[4];
    if (points_to_plane(old_plane, a, b, c) != 0) return -1;

    // The offset puts the centre on the plane: facing (1, 0, 0) and centre (2, 3, 5) give -2.
    // Every failure returns before this first output is written.
    set_plane(plane, facing[0], facing[1], facing[2], -dot_product(facing, centre));
    double turn[16];
    init_rotate_z_mat_cos_sin(turn, dot_product(old_plane, facing), get_signed_sine(old_plane, facing));
    double *out = clip_points;
    for (const point *p = poly->points; p; p = p->next, out += CLIP_POINT_SIZE) {
        clip_point_from_point(out, p);
        // Only x and y are turned, so each corner keeps its height.
        double relative[3] = {out[0] - centre[0], out[1] - centre[1], 0};
        rotate_vec_by_mat(relative, turn);
        out[0] = centre[0] + relative[0];
        out[1] = centre[1] + relative[1];
    }
    return 0;
}

int rotate_polygon_to_face_camera(double *clip_points, polygon *poly, camera *cam) {
    if (!clip_points || !poly) return -1;
    if (!cam) cam = get_current_camera();
    if (!cam) return -1;
    // A world-space copy of an object's polygon keeps the centre of the object's own space: its box
    // and centre are made again from the copied points.
    if (face_camera_inside_dynamic_object && !poly->box_valid) polygon_calculate_bounding_box(poly, 1);
    // A local plane, so a failed turn leaves poly->plane unchanged.
    double plane[4];
    if (polygon_turned_to_face_camera(poly, cam, clip_points, plane) != 0) return -1;
    copy_plane(poly->plane, plane);
    return 0;
}
