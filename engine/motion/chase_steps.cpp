// The chase steps: keeping to a chased location, following it precisely or flexibly, following a
// track on the ground or as an airplane.
#include <algorithm>
#include <cmath>

#include "core/camera/camera.h"
#include "core/groups/group.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/math/scalar.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/tracks/track.h"
#include "motion/motion.h"

namespace {

// The chased location; false when nothing is chased.
bool chased_location(const dynamic_object *target, const camera *c, const group *g, double *out) {
    // The object wins over the camera and the camera over the group when several are set. `out`
    // stays unwritten when the result is false.
    if (target) dynamic_get_location(target, out);
    else if (c) camera_get_location(c, out);
    else if (g) group_get_center_of_mass(g, out);
    else return false;
    return true;
}

// The chased axes: rows 0 to 2 of the object's total move or the camera's camera-to-world matrix.
const double *chased_axes(const dynamic_object *target, const camera *c) {
    // Both matrices have a stride of 4, so callers read axis i at 4 * i. A chased group has no
    // axes here, which is why the trace steps turn groups away first.
    if (target) return target->total_move;
    if (c) return c->camera_to_world;
    return nullptr;
}

}  // namespace

// The object takes the world's axes on each step, so it follows the target's place but not its
// turning, and the offset counts along the world's axes.
void dynamic_chase_location(dynamic_object *o) {
    double p[3];
    if (!chased_location(o->chased_object, o->chased_camera, o->chased_group, p)) return;
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    dynamic_set_axis_system(o, x, y, z);
    add_vec(p, o->chase_offset);
    dynamic_set_location(o, p);
}

// Unlike the object's step, this leaves the camera's axes alone: it keeps looking where it looked.
void camera_chase_location(camera *c) {
    double p[3];
    if (!chased_location(c->chased_object, c->chased_camera, c->chased_group, p)) return;
    add_vec(p, c->chase_offset);
    camera_set_location(c, p);
}

// Blends the object's axes toward the target's, then places the object at the chase distance from
// the target along its own new first axis.
void dynamic_trace_precise(dynamic_object *o) {
    if (o->chased_group) {
        reportf("dynamic_trace_precise: chasing a group is not supported yet !!\n");
        return;
    }
    const double *target = chased_axes(o->chased_object, o->chased_camera);
    if (!target) return;
    // The share of the target's axes in the blend: 1 takes them over at once, 0 keeps the object's
    // own.
    const double s = o->chase_softness;
    double axes[3][3];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) axes[i][k] = target[4 * i + k] * s + o->transformation[4 * i + k] * (1 - s);
    // Blended axes are in general neither of unit length nor perpendicular, and with s = 0.5
    // opposite axes cancel to zero. On failure the object keeps its old axes and place for this
    // step.
    if (orthonormalize_axis_system(axes[0], axes[1], axes[2]) != 0) return;
    dynamic_set_axis_system(o, axes[0], axes[1], axes[2]);
    double p[3], step[3];
    // The result needs no check: non-null axes above mean that an object or a camera is chased.
    chased_location(o->chased_object, o->chased_camera, nullptr, p);
    // Uses the blended axis, not the target's, so with s below 1 the object also swings round the
    // target gradually. The offset added afterwards is not turned with the axes.
    mul_vec_scalar(step, axes[0], o->chase_distance);
    add_vec(p, step);
    add_vec(p, o->chase_offset);
    dynamic_set_location(o, p);
}

// The same step as dynamic_trace_precise, blending the rows of the camera's own camera-to-world
// matrix.
void camera_trace_precise(camera *c) {
    if (c->chased_group) {
        reportf("camera_trace_precise: chasing a group is not supported yet !!\n");
        return;
    }
    const double *target = chased_axes(c->chased_object, c->chased_camera);
    if (!target) return;
    const double s = c->chase_softness;
    double axes[3][3];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) axes[i][k] = target[4 * i + k] * s + c->camera_to_world[4 * i + k] * (1 - s);
    if (orthonormalize_axis_system(axes[0], axes[1], axes[2]) != 0) return;
    camera_set_axis_system(c, axes[0], axes[1], axes[2]);
    double p[3], step[3];
    chased_location(c->chased_object, c->chased_camera, nullptr, p);
    mul_vec_scalar(step, axes[0], c->chase_distance);
    add_vec(p, step);
    add_vec(p, c->chase_offset);
    camera_set_location(c, p);
}

// Turns the view toward the reverse of the target's first axis and swings the camera's place
// toward that axis, each by the share s. The two are worked out separately, so the view need not
// point exactly at the target meanwhile.
void camera_trace_flexible(camera *c) {
    if (c->chased_group) {
        reportf("camera_trace_flexible: chasing a group is not supported yet !!\n");
        return;
    }
    const double *target = chased_axes(c->chased_object, c->chased_camera);
    if (!target) return;
    const double s = c->chase_softness, distance = c->chase_distance;
    double x[3], d[3], direction[3];
    copy_vec(x, target);
    camera_get_direction(c, d);
    // The camera looks almost exactly against the wanted direction -x, where a blend could shrink
    // to nothing. A level view is turned a quarter about z instead: (1, 0, 0) becomes (0, -1, 0).
    if (dot_product(x, d) > 0.999) {
        set_vec(direction, d[1], -d[0], d[2]);
    } else {
        for (int i = 0; i < 3; ++i) direction[i] = -s * x[i] + (1 - s) * d[i];
        if (direction[0] == 0 && direction[1] == 0 && direction[2] == 0) negate_vec(direction, x);
    }
    camera_set_direction(c, direction);
    // The bearing from the target swings toward its back axis by the share s and the camera stays
    // D away: a swing along the chord alone would pull it closer every step.
    double centre[3], bearing[3], here[3];
    // The bearing is measured without the chase offset, which is added back at the end; left in,
    // it would count as part of the swing.
    chased_location(c->chased_object, c->chased_camera, nullptr, centre);
    camera_get_location(c, bearing);
    sub_vec(bearing, c->chase_offset);
    sub_vec(bearing, centre);
    if (normalize_vector(bearing) != 0) copy_vec(bearing, x);  // at the centre: take the back axis
    double swung[3];
    // With x = (1, 0, 0), bearing (0, 1, 0) and s = 0.5 this gives (0.5, 0.5, 0), about 0.71 long;
    // normalising it restores the full distance.
    for (int i = 0; i < 3; ++i) swung[i] = bearing[i] + s * (x[i] - bearing[i]);
    if (normalize_vector(swung) != 0) {
        // Exactly in front with s = 1/2: turn a quarter toward the side.
        get_perpendicular_vector(x, swung);
        normalize_vector(swung);
    }
    mul_vec_scalar(here, swung, distance);
    add_vec(here, centre);
    add_vec(here, c->chase_offset);
    camera_set_location(c, here);
}

// Moves the object `distance` along its track and keeps the next track point in its record, from
// which the following step goes on.
void dynamic_chase_track(dynamic_object *o, double distance) {
    if (!o->track) return;
    double p[3], d[3], out[3], relative[3], blended[3];
    dynamic_get_location(o, p);
    dynamic_get_direction(o, d);
    o->next_track_point = track_advance_position(o->track, o->track_offset, p, o->next_track_point, distance, out);
    copy_vec(relative, out);
    sub_vec(relative, o->track_offset);
    // The offset is taken off the new position so that the direction is worked out relative to the
    // track itself. If that fails, the object still moves but keeps its direction.
    const int ok = track_get_blended_direction(o->track, relative, d, o->next_track_point, o->chase_softness, blended);
    dynamic_set_location(o, out);
    if (ok == 0) dynamic_set_direction(o, blended);
}

// The camera's absolute speed serves as the distance of one step.
void camera_chase_track(camera *c) {
    if (!c->track) return;
    double p[3], d[3], out[3], blended[3];
    camera_get_location(c, p);
    camera_get_direction(c, d);
    c->next_point_on_track =
        track_advance_position(c->track, c->track_offset, p, c->next_point_on_track, c->absolute_speed, out);
    const int ok = track_get_blended_direction(c->track, p, d, c->next_point_on_track, c->chase_softness, blended);
    camera_set_location(c, out);
    if (ok == 0) camera_set_direction(c, blended);
}

// Brings the difference of two headings to the shorter way round: from 350 to 10 degrees the raw
// change of -340 becomes 20. Exactly 180 and -180 stay as they are.
double airplane_heading_change(double c) {
    if (c >= 360) c -= 360;
    else if (c < -360) c += 360;
    if (c > 180) c -= 360;
    else if (c < -180) c += 360;
    return c;
}

double airplane_next_bank(double c, double r) {
    double w = -10 * c;
    double next;
    // The test for a tiny r must come before the divisions. From level flight, c = 2 wants w = -20
    // and gives a bank of -2; with c = 0 a bank of 20 eases to 18.
    if (w * r < 0 || std::fabs(r) < 1e-10 || w / r < 1 || w / r >= 10) {
        w = std::clamp(w, -45.0, 45.0);
        next = r + (w - r) * 0.1;
    } else {
        next = r * 0.9;
    }
    return std::clamp(next, -45.0, 45.0);
}

// Moves along the track but turns by banking: the track's direction serves only to measure the
// heading change, from which the bank and then the actual turn follow.
void dynamic_chase_track_airplane(dynamic_object *o, double distance) {
    if (!o->track) return;
    double p[3], d[3], out[3], n[3];
    dynamic_get_location(o, p);
    dynamic_get_direction(o, d);
    // Heading and bank must be read before the trial direction is set below, or the change would
    // be measured against the wrong start.
    const double h0 = dynamic_get_heading_angle(o);
    const double r = dynamic_get_bank_angle(o);
    o->next_track_point = track_advance_position(o->track, o->track_offset, p, o->next_track_point, distance, out);
    const int ok = track_get_blended_direction(o->track, p, d, o->next_track_point, 1, n);
    dynamic_set_location(o, out);
    if (ok == 0) dynamic_set_direction(o, n);
    const double c = airplane_heading_change(dynamic_get_heading_angle(o) - h0);
    const double bank = airplane_next_bank(c, r);
    // Takes the trial direction back; the turn below comes from the bank alone. A bank of -20
    // degrees turns the object by 2 degrees in this step.
    dynamic_set_direction(o, d);
    dynamic_set_bank_angle(o, bank);
    dynamic_rotate_z(o, deg_to_rad(bank * -0.1), 0);
}
