// One motion step of an object or a camera, and the frame's motion.
#include "core/camera/camera.h"
#include "core/collision/collision.h"
#include "core/bsp/world_module.h"
#include "core/chase/chase_codes.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/world/world_state.h"
#include "formats/anim3d/anim3d.h"
#include "motion/motion.h"
#include "vxplatform/clock.h"

// Moves one object by one step of its chase. Speed, force and chase_offset are overwritten with
// per-step, world-axis values while the chase code runs and are put back afterwards, so an early
// return in between must restore chase_offset, as the zero-elapsed one does.
void engine_move_dynamic_objects(dynamic_object *o) {
    const int type = o->chase_type;
    if (type == CHASE_NONE) return;
    double saved_offset[3];
    copy_vec(saved_offset, o->chase_offset);
    rotate_vec_by_mat(o->chase_offset, o->transformation);  // the offset is in the object's axes

    const bool timed = type == CHASE_PHYSICS || chase_is_track(type);
    // Physics with the collision test counts per step even when objects use per-second units:
    // elapsed then stays 1, so dynamic_advance_physics applies the full rotation too.
    const bool per_second =
        motion_settings.object_speed_units == 1 && !(type == CHASE_PHYSICS && o->collision_test_for_physics);
    double elapsed = 1, distance = o->absolute_speed, force_step = o->absolute_force;
    bool first_step = false;
    if (per_second) {
        const std::uint32_t now = vxp::tick_count();
        // Unsigned 32-bit subtraction survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10
        // it gives 32 ticks, or 0.032.
        elapsed = static_cast<std::uint32_t>(now - o->last_tick) * 0.001;
        // On a second call within one tick, physics and track types wait for the clock and leave
        // last_tick alone. The other types go on through the branch below with distance 0.
        if (elapsed == 0 && timed) {
            copy_vec(o->chase_offset, saved_offset);
            return;
        }
        if (o->last_tick == 0 || static_cast<std::int32_t>(now - o->last_tick) <= 0) {
            // The first step has no time base: it moves and turns nothing.
            distance = 0;
            force_step = 0;
            elapsed = 0;
            first_step = true;
        } else {
            distance = elapsed * o->absolute_speed;
            force_step = elapsed * o->absolute_force;
        }
        o->last_tick = now;
    }
    const bool scaled = per_second && !first_step && distance != 0;
    double speed_per_second = o->absolute_speed, force_per_second = o->absolute_force;
    if (scaled) {
        dynamic_set_absolute_speed(o, distance);
        dynamic_set_absolute_force(o, force_step);
    }
    o->distance_counter += distance;

    switch (type) {
        case CHASE_LOCATION:
            // The location chase works with the offset as stored, so the rotation is undone before
            // the call.
            copy_vec(o->chase_offset, saved_offset);
            dynamic_chase_location(o);
            break;
        case CHASE_PRECISE:
            dynamic_trace_precise(o);
            break;
        case CHASE_PHYSICS:
            if (first_step) break;  // no time base yet: speed and place stay
            dynamic_advance_physics(o, elapsed, motion_settings.object_speed_units);
            dynamic_move_according_to_physics(o);
            break;
        case CHASE_TRACK:
        case CHASE_TRACK_AIRPLANE:
            // The track is followed from the place held before the last fall, not from the ground.
            // The new on-track place is stored before falling again, or the drop would feed into
            // the next track step.
            if (o->falling_from_track == 1) dynamic_set_location(o, o->location_before_falling);
            if (distance != 0) {
                if (type == CHASE_TRACK) dynamic_chase_track(o, distance);
                else dynamic_chase_track_airplane(o, distance);
            }
            if (o->falling_from_track == 1) {
                dynamic_get_location(o, o->location_before_falling);
                dynamic_fall_down(o, o->ignore_dynamic_while_falling);
            }
            break;
        default:
            reportf("engine_move_dynamic_objects: Chasing type %s (for object %s) is not supported yet\n\t\tCurrently "
                    "available are: NO_CHASE, CHASE_TRACK, CHASE_TRACK_AIRPLANE, CHASE_LOCATION\n",
                    o->chase_type_name ? o->chase_type_name : "", o->name ? o->name : "");
            break;
    }
    // Without this the rotation would pile up on the stored offset step after step.
    copy_vec(o->chase_offset, saved_offset);
    // At 0.05 s a speed of 10 per second was moved as 0.5; if friction cut that to 0.45, it is
    // stored as 9 per second.
    if (scaled && elapsed > 1e-6) {
        // Back to per-second values; physics may have changed them meanwhile.
        dynamic_set_absolute_speed(o, o->absolute_speed / elapsed);
        dynamic_set_absolute_force(o, o->absolute_force / elapsed);
    } else if (scaled) {
        dynamic_set_absolute_speed(o, speed_per_second);
        dynamic_set_absolute_force(o, force_per_second);
    }
}

void advance_all_dynamic_objects() {
    for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next) {
        if (o->disabled) continue;
        // Objects with manual_advance are not moved here, but their 3D sequence still switches and
        // their frame is still marked as out of date.
        if (!o->manual_advance) engine_move_dynamic_objects(o);
        dynamic_switch_3D_sequence_when_finished(o);
        o->frame_3d_up_to_date = 0;
    }
}

void engine_move_cameras(camera *c) {
    if (c->chase_type == CHASE_NONE) return;
    if (!c->frustum_up_to_date) camera_update_frustum(c);
    double saved_offset[3];
    copy_vec(saved_offset, c->chase_offset);
    rotate_vec_by_mat(c->chase_offset, c->camera_to_world);
    const double saved_speed = c->absolute_speed;
    // Both the global setting and the camera's own flag must ask for per-second speed. 200 per
    // second after 16 ticks gives 3.2 for this step; a first step, or a clock that has not moved
    // on, gives 0.
    if (motion_settings.camera_speed_units == 1 && c->speed_per_second == 1) {
        const std::uint32_t now = vxp::tick_count();
        const bool earlier = c->last_tick != 0 && static_cast<std::int32_t>(now - c->last_tick) > 0;
        c->absolute_speed = earlier ? c->absolute_speed * static_cast<std::uint32_t>(now - c->last_tick) * 0.001 : 0;
        c->last_tick = now;
    }
    switch (c->chase_type) {
        case CHASE_LOCATION:
            copy_vec(c->chase_offset, saved_offset);
            camera_chase_location(c);
            break;
        case CHASE_PRECISE:
            camera_trace_precise(c);
            break;
        case CHASE_FLEXIBLE:
            camera_trace_flexible(c);
            break;
        case CHASE_TRACK:
            if (c->falling) camera_set_location(c, c->track_target_point);
            camera_chase_track(c);
            if (c->falling) {
                camera_get_location(c, c->track_target_point);
                camera_fall_down(c, c->fall_through_dynamic_objects);
            }
            break;
        default:
            reportf("engine_move_cameras: Chasing type %s (for camera %s) is not supported yet\n\t\tCurrently available "
                    "are: CHASE_TRACK, NO_CHASE, CHASE_LOCATION, CHASE_PRECISE, CHASE_FLEXIBLE\n",
                    c->chase_type_name ? c->chase_type_name : "", c->name ? c->name : "");
            break;
    }
    copy_vec(c->chase_offset, saved_offset);
    // Unlike an object's speed, which is divided back, the camera's is restored as it was, so a
    // change made to it during the chase is lost.
    c->absolute_speed = saved_speed;
}

void advance_all_cameras() {
    for (camera *c = world_lists.cameras; c; c = c->next) engine_move_cameras(c);
}

// The order matters: objects move before the cameras that may follow them, the navigator comes
// next so that its placing of the current camera stands, and the BSP insertion runs last, on the
// final positions. Turning automatic advance off skips only the matching loop; objects are still
// inserted.
void motion_frame_step() {
    if (world_status.editor_mode) return;
    if (motion_settings.advance_objects_automatically) advance_all_dynamic_objects();
    if (motion_settings.advance_cameras_automatically) advance_all_cameras();
    if (navigator_exists()) navigator_tick();
    if (world_lists.main_module)
        dynamic_insert_all_into_bsp(world_lists.main_module->bsp_root, world_lists.dynamic_objects, 0);
}
