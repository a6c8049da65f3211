// The keyboard navigator: the arrow keys and the space bar steer the player objects as airplanes or
// cars, and the current camera follows the player; without a player the keys fly the camera.
#include <algorithm>
#include <cmath>

#include "core/camera/camera.h"
#include "core/log/report.h"
#include "core/math/scalar.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/system/system_helpers.h"
#include "core/world/world_state.h"
#include "motion/motion.h"
#include "vxplatform/keys.h"

namespace {

constexpr int key_space = 0x20;

struct navigator_state {
    bool exists = false;
    bool space_held = false;
};
navigator_state navigator;

bool held(int key) { return (vxp::async_key_state(key) & 0x8000) != 0; }
// The codes are up 3, down 4, left 1, right 2 and none 0. Up wins over down, and left over right,
// when both are held.
int vertical_key() { return held(vxp::key_up) ? 3 : held(vxp::key_down) ? 4 : 0; }
int side_key() { return held(vxp::key_left) ? 1 : held(vxp::key_right) ? 2 : 0; }

// Moves z towards `wanted` by bounded steps: more freely away from the level it leans to.
double approach(double current, double wanted) {
    // From 0.3 a step may rise by 0.001 but fall by 0.01, so the value creeps towards 0.4 and
    // returns quickly. Above 0.4 the upper bound lies below the current value and forces a step
    // back.
    const double up = current >= 0 ? (0.4 - current) * 0.01 : 0.01;
    const double down = current >= 0 ? 0.01 : (0.4 - current) * 0.01;
    return std::clamp(wanted, current - down, current + up);
}

// Moves forward by its speed, or stops with a beep at a wall.
void move_forward(dynamic_object *o) {
    const double v[3] = {-o->absolute_speed, 0, 0};
    if (dynamic_is_move_possible(o, v, OBJECT_SPACE, nullptr, nullptr, nullptr) == 1) {
        dynamic_move(o, v, OBJECT_SPACE);
    } else {
        o->absolute_speed = 0;
        jbeep(5000, 1);
    }
}

// Moves first, then steers for the next tick. The keys give a wanted direction, the nose pitches
// towards its height, the wings bank towards its side, and the bank alone turns the heading.
void fly(dynamic_object *o) {
    o->absolute_speed = navigator_speed(o->absolute_speed, navigator.space_held, 1, 48, 0.92, 0.8);
    move_forward(o);
    double d[3], q[3];
    dynamic_get_direction(o, d);
    const int side = side_key(), vertical = vertical_key();
    copy_vec(q, d);
    if (side == 2) set_vec(q, d[1], -d[0], 0);
    else if (side == 1) set_vec(q, -d[1], d[0], 0);
    // The down key raises the nose and the up key lowers it; with neither, the wanted height is 0,
    // which levels the flight.
    q[2] = vertical == 4 ? 1 : vertical == 3 ? -1 : 0;
    // q has no length only when the nose points straight up or down and no vertical key is held;
    // the present direction then serves as the wanted one.
    if (normalize_vector(q) != 0) {
        reportf("get_wanted_direction: Fatal error (probably we are moving up in the direction of 0,0,1 which is not "
                "alwed\n");
        copy_vec(q, d);
    }
    const double b = d[2];
    const double z = approach(b, std::clamp(q[2], -0.4, 0.4));
    dynamic_rotate_y(o, safe_asin(z) - safe_asin(b), OBJECT_SPACE);
    double c[3] = {d[0], d[1], 0}, w[3] = {q[0], q[1], 0};
    double t = 0;
    bool roll = true;
    if (normalize_vector(c) != 0) {
        reportf("get_rotate_x_angle_track: current_dir==(0,0,1) shouldnt have happened !!!, illegal !!!\n");
        roll = false;
    } else if (normalize_vector(w) != 0) {
        reportf("get_rotate_x_angle_track: wanted_dir==(0,0,1) shouldnt have happened !!!, illegal !!!\n");
        roll = false;
    }
    if (roll) {
        // A side key asks for a quarter turn, which is capped to 0.1, made negative for a right
        // turn, and scaled to a wanted bank of -0.4. Equal headings give 0 and roll the wings
        // level.
        t = std::min(safe_acos(dot_product(c, w)), 0.1);
        if (c[0] * w[1] - c[1] * w[0] < 0) t = -t;
        t = std::clamp(t * 10, -0.4, 0.4);
        double y[3];
        dynamic_get_axis_system(o, nullptr, y, nullptr);
        const double r = y[2];
        t = approach(r, t);
        // This is the cosine of a difference, built from the two sines r and t; the clamp keeps
        // rounding from pushing acos out of its domain.
        double angle = std::acos(std::clamp(std::sqrt(1 - t * t) * std::sqrt(1 - r * r) + r * t, -1.0, 1.0));
        if (r > t) angle = -angle;
        dynamic_rotate_x(o, angle, OBJECT_SPACE);
    }
    double y[3];
    dynamic_get_axis_system(o, nullptr, y, nullptr);
    // The axis is read again after the roll; a bank of -0.4 turns the heading by -0.04 per tick.
    dynamic_rotate_z(o, 0.1 * y[2], 0);
}

void drive(dynamic_object *o) {
    const int side = side_key();
    double steer = 0, x[3];
    dynamic_get_axis_system(o, x, nullptr, nullptr);
    for (dynamic_object *w = o->sub_objects; w; w = w->next) {
        if (w->object_type != OBJECT_CAR_FRONT_WHEEL) continue;
        double wheel_y[3];
        // The second row of the wheel's matrix is its y axis. The body's matrix carries it into
        // the space of x, where a is 0 for a straight wheel and grows as the wheel turns right.
        copy_vec(wheel_y, w->total_move + 4);
        double turned[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i) turned[k] += wheel_y[i] * o->total_move[4 * i + k];
        const double a = dot_product(turned, x);
        if (side == 2) {
            if (a <= 0.8) dynamic_rotate_z(w, -0.1, 0);
        } else if (side == 1) {
            if (a >= -0.8) dynamic_rotate_z(w, 0.1, 0);
        } else {
            // Released wheels straighten in proportion to speed: at 16 and a = 0.6 by 0.1 per
            // tick, and not at all when the car stands.
            dynamic_rotate_z(w, a * (o->absolute_speed / 16) / 6, 0);
        }
        steer = a;
    }
    o->absolute_speed = navigator_speed(o->absolute_speed, navigator.space_held, 0.1, 16, 0.98, 0.2);
    move_forward(o);
    // A held key steers the body by a fixed 0.2; without one the last front wheel's angle does. At
    // speed 16 a steer of 0.2 turns it by about 0.0167, and a car stopped by move_forward does not
    // turn.
    if (side == 1) steer = -0.2;
    else if (side == 2) steer = 0.2;
    dynamic_rotate_z(o, -(steer * o->absolute_speed / (16 * 12)), OBJECT_SPACE);
    for (dynamic_object *w = o->sub_objects; w; w = w->next)
        if (w->object_type == OBJECT_CAR_FRONT_WHEEL || w->object_type == OBJECT_CAR_BACK_WHEEL)
            dynamic_rotate_y(w, -(o->absolute_speed / 16 * 3), OBJECT_SPACE);
}

double level_step(double b, int key, int raise_key, int lower_key, double limit) {
    if (key == raise_key) return b < limit ? (1 - b) * 0.02 : 0;
    if (key == lower_key) return b > -limit ? (-b - 1) * 0.02 : 0;
    return std::fabs(b) < 0.01 ? -b : -0.1 * b;
}

void fly_camera(camera *k) {
    camera_set_absolute_speed(k, navigator_speed(k->absolute_speed, navigator.space_held, 1, 48, 0.92, 0.8));
    const double v[3] = {-k->absolute_speed, 0, 0};
    double target[3], here[3];
    camera_get_location(k, here);
    camera_get_target_point(k, v, CAMERA_SPACE, target);
    if (motion_movement_test(nullptr, here, target, nullptr, nullptr, nullptr) == 1) {
        camera_move(k, v, CAMERA_SPACE);
    } else {
        camera_set_absolute_speed(k, 0);
        jbeep(5000, 1);
    }
    camera_rotate_y(k, level_step(camera_get_direction_z(k), vertical_key(), 4, 3, 0.5), CAMERA_SPACE);
    camera_rotate_x(k, level_step(camera_get_y_axis_z(k), side_key(), 1, 2, 0.4), CAMERA_SPACE);
    camera_rotate_z(k, 0.1 * camera_get_y_axis_z(k), 0);
    camera_update_frustum(k);
}

}  // namespace

// With the flying values a held key adds 1 up to 48. Released, 48 falls to 44.16, and 0.85 would
// become 0.782, under the 0.8 floor, so the speed drops to 0 instead of shrinking for ever.
double navigator_speed(double speed, bool held_key, double step, double limit, double decay, double floor) {
    if (held_key) return std::min(speed + step, limit);
    const double next = speed * decay;
    return next < floor ? 0 : next;
}

void navigator_create() {
    navigator_destroy();
    navigator.exists = true;
}

void navigator_destroy() { navigator = navigator_state{}; }

bool navigator_exists() { return navigator.exists; }

void navigator_on_world_loaded(const char *) {
    // The working state is the only state: a navigator made by a load without a file steers too.
}

void navigator_tick() {
    if (!navigator.exists) return;
    navigator.space_held = held(key_space);
    for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next) {
        if (o->control_type != CONTROL_PLAYER) continue;
        if (o->object_type == OBJECT_PLANE) fly(o);
        else if (o->object_type == OBJECT_CAR) drive(o);
    }
    camera *k = get_current_camera();
    if (!k) return;
    dynamic_object *player = world_lists.player_object;
    if (!player) {
        fly_camera(k);
        return;
    }
    double p[3];
    dynamic_get_location(player, p);
    // The offset is added in world axes, so it does not turn with the player. The player has
    // already moved in this tick, so the camera does not lag behind.
    const double behind[3] = {500, 0, 20};
    add_vec(p, behind);
    camera_set_location(k, p);
    camera_update_frustum(k);
}
