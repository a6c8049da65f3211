// Where a dynamic object is and how it is turned: its location, axes, scale, moves and rotations,
// speed and force.
#include <cmath>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/log/report.h"
#include "core/math/box.h"
#include "core/math/matrix.h"
#include "core/math/scalar.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"

namespace {

// Matrices are 16 doubles stored row after row. Rows 0 to 2 hold the x, y and z axes and row 3 the
// location, so row(m, 3) starts at element 12.
double *row(double *m, int i) { return m + 4 * i; }
const double *row(const double *m, int i) { return m + 4 * i; }

void set_vector_and_length(double *field, double *length, const double *v) {
    copy_vec(field, v);
    *length = get_vector_length(v);
}

// Keeps the direction and changes the length: {0, 3, 4} with a = 10 becomes {0, 6, 8}. A zero
// vector has no direction, so the x axis is used and a = 5 gives {5, 0, 0}. Setting a length of 0
// therefore loses the old direction.
void set_length(double *field, double *length, double a) {
    *length = a;
    if (normalize_vector(field) != 0) set_vec(field, 1, 0, 0);
    mul_vec_scalar(field, field, a);
}

}  // namespace

// Has to follow any change to the axes or the scale. The scale stands on the left of the product,
// so it acts along the object's own axes before they are turned into the world.
void dynamic_rebuild_transformation(dynamic_object *o) {
    double s[16];
    init_scale_mat(s, o->scale);
    mul_mat_mat(o->transformation, s, o->total_move);
}

void dynamic_get_location(const dynamic_object *o, double *out) { copy_vec(out, row(o->total_move, 3)); }

// Scaling leaves row 3 of the product unchanged, so the location can be written into both matrices
// without a rebuild.
void dynamic_set_location(dynamic_object *o, const double *p) {
    copy_vec(row(o->total_move, 3), p);
    copy_vec(row(o->transformation, 3), p);
}

// An object faces along its negative x axis: with identity axes the direction is (-1, 0, 0).
void dynamic_get_direction(const dynamic_object *o, double *out) { negate_vec(out, row(o->total_move, 0)); }

// Builds a full set of axes from one vector. For d = (0, 2, 0), x becomes (0, -1, 0), y (1, 0, 0)
// and z (0, 0, 1). The y axis is kept level, so any earlier bank is lost.
void dynamic_set_direction(dynamic_object *o, const double *d) {
    double x[3], y[3], z[3];
    copy_vec(x, d);
    if (normalize_vector(x) != 0) return;  // no direction: the axes stay
    negate_vec(x, x);
    // When x is vertical, the formula below would give a zero y axis, so a fixed one is used.
    if (x[2] == 1 || x[2] == -1) {
        set_vec(y, 0, 1, 0);
    } else {
        set_vec(y, -x[1], x[0], 0);
        normalize_vector(y);
    }
    cross_product(z, x, y);
    dynamic_set_axis_system(o, x, y, z);
}

// The axes are stored as given, so they should be perpendicular unit vectors: lengths belong in
// `scale`. The location row is not touched.
void dynamic_set_axis_system(dynamic_object *o, const double *x, const double *y, const double *z) {
    copy_vec(row(o->total_move, 0), x);
    copy_vec(row(o->total_move, 1), y);
    copy_vec(row(o->total_move, 2), z);
    dynamic_rebuild_transformation(o);
}

void dynamic_get_axis_system(const dynamic_object *o, double *x, double *y, double *z) {
    if (x) copy_vec(x, row(o->total_move, 0));
    if (y) copy_vec(y, row(o->total_move, 1));
    if (z) copy_vec(z, row(o->total_move, 2));
}

// Elements 2 and 6 are the z parts of the x and y axes, and element 0 is the x part of the x axis.
double dynamic_get_cos_pitch(const dynamic_object *o) { return o->total_move[2]; }
double dynamic_get_cos_bank(const dynamic_object *o) { return o->total_move[6]; }
double dynamic_get_cos_head(const dynamic_object *o) { return o->total_move[0]; }

void dynamic_move(dynamic_object *o, const double *v, int space) {
    if (space == OBJECT_SPACE) {
        double t[16], moved[16];
        init_translate_mat(t, v);
        // With the translation on the left, v is measured along the object's axes. The scale plays
        // no part, because total_move has unit axes.
        mul_mat_mat(moved, t, o->total_move);
        copy_mat(o->total_move, moved);
        dynamic_rebuild_transformation(o);
        return;
    }
    double step[3];
    copy_vec(step, v);
    if (space == CAMERA_SPACE_OF_OBJECTS) {
        camera *c = get_current_camera();
        // Without a current camera its space is undefined, and the object stays where it is.
        if (!c) return;
        rotate_vec_by_mat_to(step, v, c->camera_to_world);
    }
    double p[3];
    dynamic_get_location(o, p);
    add_vec(p, step);
    dynamic_set_location(o, p);
}

void dynamic_get_move_target(const dynamic_object *o, const double *v, int space, double *out) {
    double step[3];
    // Turning v by the axes and adding the location gives the same point as the matrix product in
    // dynamic_move, without moving the object.
    if (space == OBJECT_SPACE) rotate_vec_by_mat_to(step, v, o->total_move);
    else copy_vec(step, v);
    dynamic_get_location(o, out);
    add_vec(out, step);
}

// Both branches shift the rotation centre to the origin, turn, and shift it back, so that the
// centre itself stays in place. In object space this happens before total_move is applied;
// otherwise it happens after, which is why the centre is first carried into the world.
void dynamic_rotate_by_matrix(dynamic_object *o, const double *r, int space) {
    double c[3], t1[16], t2[16], a[16], b[16];
    if (space == OBJECT_SPACE) {
        copy_vec(c, o->rotation_centre);
        double minus_c[3];
        negate_vec(minus_c, c);
        init_translate_mat(t1, minus_c);
        init_translate_mat(t2, c);
        mul_mat_mat(a, t1, r);
        mul_mat_mat(b, a, t2);
        mul_mat_mat(a, b, o->total_move);
    } else {
        rotate_vec_by_mat_to(c, o->rotation_centre, o->total_move);
        add_vec(c, row(o->total_move, 3));  // the centre in world space
        double minus_c[3];
        negate_vec(minus_c, c);
        init_translate_mat(t1, minus_c);
        init_translate_mat(t2, c);
        mul_mat_mat(b, o->total_move, t1);
        mul_mat_mat(a, b, r);
        mul_mat_mat(b, a, t2);
        // Both branches must end with the result in `a`, which is stored below.
        copy_mat(a, b);
    }
    copy_mat(o->total_move, a);
    dynamic_rebuild_transformation(o);
}

void dynamic_rotate_x(dynamic_object *o, double radians, int space) {
    // A zero angle leaves the matrices exactly as they are, with no rounding from needless
    // products.
    if (radians == 0) return;
    double r[16];
    init_rotate_x_mat(r, radians);
    dynamic_rotate_by_matrix(o, r, space);
}

void dynamic_rotate_y(dynamic_object *o, double radians, int space) {
    if (radians == 0) return;
    double r[16];
    init_rotate_y_mat(r, radians);
    dynamic_rotate_by_matrix(o, r, space);
}

void dynamic_rotate_z(dynamic_object *o, double radians, int space) {
    if (radians == 0) return;
    double r[16];
    init_rotate_z_mat(r, radians);
    dynamic_rotate_by_matrix(o, r, space);
}

void dynamic_set_speed(dynamic_object *o, const double *v) { set_vector_and_length(o->speed, &o->absolute_speed, v); }
void dynamic_set_force(dynamic_object *o, const double *v) { set_vector_and_length(o->force, &o->absolute_force, v); }
void dynamic_set_absolute_speed(dynamic_object *o, double a) { set_length(o->speed, &o->absolute_speed, a); }
void dynamic_set_absolute_force(dynamic_object *o, double a) { set_length(o->force, &o->absolute_force, a); }

// The reverse of dynamic_rebuild_transformation: an axis row of (0, 2, 0) becomes (0, 1, 0) with a
// scale of 2. Lengths are never negative, so a mirroring stays in the axes and not in the scale.
void dynamic_set_total_move_mat_and_(dynamic_object *o) {
    copy_mat(o->total_move, o->transformation);
    for (int i = 0; i < 3; ++i) {
        double *axis = row(o->total_move, i);
        const double length = get_vector_length(axis);
        // Such a short row cannot be divided by its length; it is kept as it is, with scale 1, and
        // the other axes are still split.
        if (length < 1e-10) {
            reportf("dynamic_set_total_move_mat_and_: fatal bad matrix !!!\n");
            o->scale[i] = 1;
            continue;
        }
        mul_vec_scalar(axis, axis, 1 / length);
        o->scale[i] = length;
    }
}

int dynamic_get_world_box(const dynamic_object *o, double *box) {
    if (!o->module || !o->module->bsp_root) {
        set_vec6(box, 0, 0, 0, 0, 0, 0);
        return 0;
    }
    const bsp_node *root = o->module->bsp_root;
    double local[6] = {root->second_box_min[0], root->second_box_min[1], root->second_box_min[2],
                       root->second_box_max[0], root->second_box_max[1], root->second_box_max[2]};
    // Uses the transformation and not total_move, so that the box includes the scale.
    transform_bounding_box(box, local, o->transformation);
    return 1;
}

double dynamic_get_heading_angle(const dynamic_object *o) {
    const double *x = row(o->total_move, 0);
    double h = rad_to_deg(safe_acos(x[0]));
    // The arc cosine cannot tell left from right, so the y part gives the sign: an x axis of (0,
    // -1, 0) yields -90 and not 90.
    return x[1] < 0 ? -h : h;
}

namespace {
// Level axes give acos(0), 90 degrees, less 90, so 0. When the z axis points down the angle is
// mirrored: upside down gives 360 - 90 - 90 = 180. Results run from -90 to 270 degrees.
double bank_radians(const dynamic_object *o) {
    double b = safe_acos(row(o->total_move, 1)[2]);
    if (row(o->total_move, 2)[2] < 0) b = 2 * M_PI - b;
    return b - M_PI / 2;
}
}  // namespace

double dynamic_get_bank_angle(const dynamic_object *o) { return rad_to_deg(bank_radians(o)); }

void dynamic_set_bank_angle(dynamic_object *o, double degrees) {
    // Turns only by the difference: from 30 to 10 degrees is a turn of 20. Turning about the
    // object's own x axis leaves that axis, and so the heading, unchanged.
    dynamic_rotate_x(o, bank_radians(o) - deg_to_rad(degrees), OBJECT_SPACE);
}
