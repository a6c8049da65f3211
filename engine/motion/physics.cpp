// Physics (speed, force, friction, bounces off polygons) and falling to the ground.
#include <cmath>

#include "core/chase/chase_codes.h"
#include "core/log/report.h"
#include "core/math/plane.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "motion/motion.h"

// The new speed is (speed + force) * (1 - friction): 10 with a force of 2 along it and friction
// 0.1 gives 10.8, and only then does the cap apply. Speed and force are taken as they stand; only
// the rotation is scaled by elapsed here.
void dynamic_advance_physics(dynamic_object *o, double elapsed, int units) {
    double v[3];
    copy_vec(v, o->speed);
    add_vec(v, o->force);
    mul_vec_scalar(v, v, 1 - o->friction);
    dynamic_set_speed(o, v);
    if (o->absolute_speed > o->max_speed) dynamic_set_absolute_speed(o, o->max_speed);
    const double factor = units == 1 ? elapsed : 1;
    const int space = o->physics_rotation_space == OBJECT_SPACE ? OBJECT_SPACE : 0;
    dynamic_rotate_x(o, o->physics_rotation[0] * factor, space);
    dynamic_rotate_y(o, o->physics_rotation[1] * factor, space);
    dynamic_rotate_z(o, o->physics_rotation[2] * factor, space);
}

void dynamic_move_according_to_physics(dynamic_object *o) {
    double start[3], end[3];
    dynamic_get_location(o, start);
    copy_vec(end, start);
    add_vec(end, o->speed);
    if (o->collision_test_for_physics == 1) {
        // The object must not meet itself; it is enabled afterwards whatever it was before.
        o->disabled = 1;
        // start and end are changed in place, so end holds the final place after the bounces.
        dynamic_move_according_to_physics_recursive(o, start, end, o->absolute_speed, 0);
        o->disabled = 0;
    }
    dynamic_set_location(o, end);
}

// Follows the path from bounce to bounce. A free segment ends the recursion with end as the goal;
// a hit moves start to the hit point and end to the reflected remainder, and the test repeats with
// the distance left.
double dynamic_move_according_to_physics_recursive(dynamic_object *o, double *start, double *end, double distance,
                                                   int depth) {
    if (distance <= 0) return 0;
    if (depth > 1000) {
        reportf("dynamic_move_according_to_physics_recursive: Warning recurursion is too deep. Exiting.\n");
        return 0;
    }
    polygon *hit_polygon = nullptr;
    dynamic_object *hit_object = nullptr;
    double hit[3];
    if (motion_movement_test(o, start, end, &hit_polygon, hit, &hit_object) == 1) return 0;
    double travelled[3], wanted[3], e[3], pushed[3];
    copy_vec(travelled, hit);
    sub_vec(travelled, start);
    copy_vec(wanted, end);
    sub_vec(wanted, start);
    copy_vec(e, wanted);
    normalize_vector(e);
    // The normal is sought 0.1 further along the path, so that a surface which end only just
    // touches is reached too.
    mul_vec_scalar(e, e, 0.1);
    copy_vec(pushed, end);
    add_vec(pushed, e);
    double n[4];
    if (motion_combined_normal(n, o, start, pushed) == 0) {
        polygon_get_plane_in_world_space(hit_polygon, hit_object, n);
        normalize_vector(n);
    }
    double r[3];
    // Motion already along or away from the surface keeps its direction; reflecting it would turn
    // it into the surface.
    if (dot_product(n, wanted) >= 0) {
        copy_vec(r, wanted);
        normalize_vector(r);
    } else if (plane_get_reflected_direction(n, wanted, r) != 0) {
        reportf("dynamic_move_according_to_physics_recursive: plane_get_reflected_direction failed\n");
        return 0;
    }
    double left = distance - get_vector_length(travelled);
    if (left <= -1e-8) {
        reportf("dynamic_move_according_to_physics_recursive: internal error\n");
        return 0;
    }
    if (left < 0) left = 0;
    copy_vec(start, hit);
    copy_vec(end, hit);
    // Taken before dynamic_set_speed replaces the vector. With elasticity 0.5, a distance of 10
    // and a hit after 4, the speed halves and 3 of the remaining 6 are travelled.
    const double kept = o->absolute_speed * o->elasticity;
    dynamic_set_speed(o, r);
    dynamic_set_absolute_speed(o, kept);
    const double rest = left * o->elasticity;
    double step[3];
    mul_vec_scalar(step, r, rest);
    add_vec(end, step);
    // The next test starts a hair off the surface, or it could hit the same one again at once. A
    // tiny rest moves end as well, so that start does not pass it.
    mul_vec_scalar(step, r, 1e-8);
    add_vec(start, step);
    if (rest <= 1e-8) add_vec(end, step);
    dynamic_move_according_to_physics_recursive(o, start, end, rest, depth + 1);
    return rest;
}

// Sets the object on the ground straight below or, if there is none, above; returns 0 and moves
// nothing when neither is found. Both exits must restore the global ignore flag.
int dynamic_fall_down(dynamic_object *o, int ignore_dynamic) {
    const int saved = motion_ignore_dynamic_objects;
    if (ignore_dynamic == 1) motion_ignore_dynamic_objects = 1;
    double location[3], below[3], hit[3];
    dynamic_get_location(o, location);
    copy_vec(below, location);
    below[2] = -1e10;
    polygon *ground = nullptr;
    dynamic_object *hit_object = nullptr;
    if (motion_movement_test(o, location, below, &ground, hit, &hit_object) == 1) {
        below[2] = 1e10;
        if (motion_movement_test(o, location, below, &ground, hit, &hit_object) == 1) {
            motion_ignore_dynamic_objects = saved;
            return 0;
        }
    }
    if (ignore_dynamic == 1 && hit_object) reportf("dynamic_fall_down: internal error\n");
    hit[2] += o->falling_height;
    dynamic_set_location(o, hit);
    if (o->chase_type != CHASE_TRACK_AIRPLANE) {
        double plane[4], x[3], y[3], z[3], nx[3], ny[3], nz[3];
        polygon_get_plane_in_world_space(ground, hit_object, plane);
        normalize_vector(plane);
        dynamic_get_axis_system(o, x, y, z);
        // The plane's normal becomes the z axis, and the cross products keep the new x axis as
        // near the old one as the slope allows.
        cross_product(ny, plane, x);
        if (normalize_vector(ny) != 0) {
            // The x axis stands along the normal: keep the y axis, square the x axis to it.
            copy_vec(ny, y);
        }
        cross_product(nx, ny, plane);
        copy_vec(nz, plane);
        if (o->chase_type == CHASE_TRACK) {
            // A softness of 1 takes the ground's axes at once; 0.25 goes a quarter of the way in
            // each step.
            const double s = o->chase_softness;
            for (int i = 0; i < 3; ++i) {
                nx[i] = nx[i] * s + x[i] * (1 - s);
                ny[i] = ny[i] * s + y[i] * (1 - s);
                nz[i] = nz[i] * s + z[i] * (1 - s);
            }
        }
        // If an axis collapses to zero length the old axes stay, but the new location is kept.
        if (normalize_vector(nx) == 0 && normalize_vector(ny) == 0 && normalize_vector(nz) == 0)
            dynamic_set_axis_system(o, nx, ny, nz);
    }
    motion_ignore_dynamic_objects = saved;
    return 1;
}
