// Placing and turning a camera: location, axes, direction, moves, rotations, angles and speed.
#include <cmath>

#include "core/camera/camera.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/math/scalar.h"
#include "core/math/vector.h"

namespace {

const double *axis(const camera *c, int row) { return c->camera_to_world + 4 * row; }

// Rotation by R: about the camera's own axis (R first) or about the world axis through the
// location (R last). The location is put back from location_copy.
void rotate_by(camera *c, const double *r, int space) {
    c->frustum_up_to_date = 0;
    if (space == CAMERA_SPACE)
        mul_mat3_mat3(c->camera_to_world, r, c->camera_to_world);
    else
        mul_mat3_in_place(c->camera_to_world, r);
    invert_mat3(c->world_to_camera, c->camera_to_world);
    double location[3];
    copy_vec(location, c->location_copy);
    camera_set_location(c, location);
}

void rotate(camera *c, double radians, int space, void (*init_rotation)(double *, double)) {
    if (!c || radians == 0.0) return;
    double r[16];
    init_rotation(r, radians);
    rotate_by(c, r, space);
}

// The horizontal direction the camera heads to (unit, z = 0): the horizontal part of the x axis,
// or, looking straight up or down, the one the y axis tells. false when neither has one.
bool get_heading(const camera *c, double *heading) {
    const double *x = axis(c, 0);
    const double *y = axis(c, 1);
    set_vec(heading, x[0], x[1], 0);
    if (normalize_vector(heading) == 0 && std::hypot(x[0], x[1]) >= 1e-12) return true;
    set_vec(heading, y[1], -y[0], 0);
    return normalize_vector(heading) == 0;
}

}  // namespace

int init_frustum_matrix(camera *c, const double *location, const double *direction) {
    // Copied first: a caller rebuilding a camera may pass its own location or axes, which the
    // identity matrices below overwrite.
    double place[3], look[3], probe[3];
    copy_vec(place, location);
    copy_vec(look, direction);
    copy_vec(probe, look);
    if (normalize_vector(probe) != 0) return -1;
    init_identity_mat(c->camera_to_world);
    init_identity_mat(c->world_to_camera);
    if (camera_set_direction(c, look) != 0) return -1;
    camera_set_location(c, place);
    return 0;
}

void camera_get_location(const camera *c, double *out) {
    if (!c) {
        set_vec(out, 0, 0, 0);
        return;
    }
    copy_vec(out, axis(c, 3));
}

void camera_set_location(camera *c, const double *p) {
    c->frustum_up_to_date = 0;
    double location[3];
    copy_vec(location, p);  // p may point into the record
    copy_vec(c->location_copy, location);
    set_mat_translation(c->camera_to_world, location[0], location[1], location[2]);
    // world_to_camera = T(-location) x (inverted axes): its translation is -location turned.
    double translation[3];
    negate_vec(translation, location);
    rotate_vec_by_mat(translation, c->world_to_camera);
    set_mat_translation(c->world_to_camera, translation[0], translation[1], translation[2]);
}

void camera_get_direction(const camera *c, double *out) { negate_vec(out, axis(c, 0)); }

double camera_get_direction_z(const camera *c) { return -axis(c, 0)[2]; }

double camera_get_y_axis_z(const camera *c) { return axis(c, 1)[2]; }

void camera_get_axis_system(const camera *c, double *x, double *y, double *z) {
    copy_vec(x, axis(c, 0));
    copy_vec(y, axis(c, 1));
    copy_vec(z, axis(c, 2));
}

int camera_set_axis_system(camera *c, const double *x, const double *y, const double *z) {
    double axes[16];
    init_identity_mat(axes);
    copy_vec(axes, x);
    copy_vec(axes + 4, y);
    copy_vec(axes + 8, z);
    double inverse[16];
    // Singular axes would leave the two matrices disagreeing: keep the camera as it was.
    if (invert_mat3(inverse, axes) != 0) return -1;
    c->frustum_up_to_date = 0;
    double location[3];
    copy_vec(location, axis(c, 3));
    copy_mat3(c->camera_to_world, axes);
    copy_mat3(c->world_to_camera, inverse);
    camera_set_location(c, location);
    return 0;
}

int camera_set_direction(camera *c, const double *dir) {
    double x[3], y[3], z[3];
    negate_vec(x, dir);
    if (normalize_vector(x) != 0) return -1;
    set_vec(y, 0, 1, 0);
    if (x[2] != 1.0 && x[2] != -1.0) {
        double horizontal[3] = {-x[1], x[0], 0};
        if (normalize_vector(horizontal) == 0) copy_vec(y, horizontal);
    }
    cross_product(z, x, y);
    return camera_set_axis_system(c, x, y, z);
}

void camera_move(camera *c, const double *v, int space) {
    if (!c || (v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0)) return;
    double target[3];
    camera_get_target_point(c, v, space, target);
    camera_set_location(c, target);
}

void camera_rotate_x(camera *c, double radians, int space) { rotate(c, radians, space, init_rotate_x_mat); }
void camera_rotate_y(camera *c, double radians, int space) { rotate(c, radians, space, init_rotate_y_mat); }
void camera_rotate_z(camera *c, double radians, int space) { rotate(c, radians, space, init_rotate_z_mat); }

void camera_get_target_point(const camera *c, const double *v, int space, double *out) {
    if (space == CAMERA_SPACE) {
        mul_vec_mat3(out, v, c->camera_to_world);
        return;
    }
    double target[3];
    copy_vec(target, axis(c, 3));
    add_vec(target, v);
    copy_vec(out, target);
}

double camera_get_tilt(const camera *c) { return 90.0 - rad_to_deg(safe_acos(-axis(c, 0)[2])); }

int camera_set_tilt(camera *c, double degrees) {
    if (!(degrees >= -90.0 && degrees <= 90.0)) {
        reportf("camera_set_tilt: value must from -90 to 90\n");
        return -1;
    }
    // The own y axis is horizontal only while the camera is level: a banked camera turned about it
    // would also change its heading. Level it, tilt it, bank it again.
    double bank = camera_get_bank(c);
    camera_set_bank(c, 0);
    camera_rotate_y(c, deg_to_rad(degrees - camera_get_tilt(c)), CAMERA_SPACE);
    camera_set_bank(c, bank);
    return 0;
}

double camera_get_bank(const camera *c) {
    // The roll about the x axis, measured from the camera's level pose (y axis horizontal, z axis
    // upwards). For a camera that does not tilt this is (acos(y.z), or 360 - acos(y.z) when z.z < 0)
    // - 90; measured from the world's z it would change as the camera tilts.
    double heading[3];
    if (!get_heading(c, heading)) return 0.0;
    double level_y[3] = {-heading[1], heading[0], 0}, level_z[3];
    cross_product(level_z, axis(c, 0), level_y);
    const double *y = axis(c, 1);
    double bank = -rad_to_deg(std::atan2(dot_product(y, level_z), dot_product(y, level_y)));
    return bank < -90.0 ? bank + 360.0 : bank;
}

void camera_set_bank(camera *c, double degrees) {
    // Turning about the own x axis by a positive angle lowers the bank by that angle.
    camera_rotate_x(c, deg_to_rad(camera_get_bank(c) - degrees), CAMERA_SPACE);
}

double camera_get_head_angle(const camera *c) {
    // Taken from the horizontal heading: the x axis of a tilted camera is shorter horizontally.
    double heading[3];
    if (!get_heading(c, heading)) return 0.0;
    double angle = rad_to_deg(safe_acos(heading[0]));
    return heading[1] < 0 ? -angle : angle;
}

void camera_set_head_angle(camera *c, double degrees) {
    double current = camera_get_head_angle(c);
    if (current < 0) current += 360.0;
    camera_rotate_z(c, deg_to_rad(degrees - current), 0);
}

void camera_set_speed(camera *c, const double *v) {
    copy_vec(c->speed, v);
    c->absolute_speed = get_vector_length(c->speed);
}

void camera_set_absolute_speed(camera *c, double s) {
    double direction[3];
    copy_vec(direction, c->speed);
    if (normalize_vector(direction) != 0) set_vec(direction, 1, 0, 0);
    mul_vec_scalar(c->speed, direction, s);
    c->absolute_speed = s;
}
