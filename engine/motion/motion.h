#pragma once
// The motion of dynamic objects and cameras: one step each per frame by their chase codes (track,
// location, precise, flexible, physics), falling to the ground, and the keyboard navigator.
#include <cstdint>

struct dynamic_object;
struct camera;
struct polygon;

// ---- meeting the world's polygons (movement_test.cpp) ----

// 1 when the segment from start to end meets no polygon of the main module nor of another
// enabled, collisional dynamic object (the mover never counts; while `ignore_dynamic` is set only
// the main module). Else 0 with the nearest hit: polygon, point and the object hit (NULL for the
// world). Any out-pointer may be NULL.
// The world's movement test, with the motion layer's switch for ignoring objects.
int motion_movement_test(const dynamic_object *mover, const double *start, const double *end, polygon **hit_polygon,
                         double *hit_point, dynamic_object **hit_object);
// The normalised sum of the world-space normals of all polygons the segment crosses (at most
// 1000); their number (out untouched when 0).
int motion_combined_normal(double *out, const dynamic_object *mover, const double *start, const double *end);
// While 1 the movement test sees the main module only.
extern int motion_ignore_dynamic_objects;
// The test from the object's location to its move target.
int dynamic_is_move_possible(dynamic_object *o, const double *v, int space, polygon **hit_polygon, double *hit_point,
                             dynamic_object **hit_object);

// ---- physics and falling (physics.cpp) ----

void dynamic_advance_physics(dynamic_object *o, double elapsed, int units);
void dynamic_move_according_to_physics(dynamic_object *o);
double dynamic_move_according_to_physics_recursive(dynamic_object *o, double *start, double *end, double distance,
                                                   int depth);
// Non-zero when ground (or a ceiling) was found.
int dynamic_fall_down(dynamic_object *o, int ignore_dynamic);

// ---- chases (chase_steps.cpp) ----

void dynamic_chase_location(dynamic_object *o);
void dynamic_trace_precise(dynamic_object *o);
void dynamic_chase_track(dynamic_object *o, double distance);
void dynamic_chase_track_airplane(dynamic_object *o, double distance);
void camera_chase_location(camera *c);
void camera_trace_precise(camera *c);
void camera_trace_flexible(camera *c);
void camera_chase_track(camera *c);
// The airplane's bank step from the heading change c (degrees) and the bank held r: the new bank.
double airplane_next_bank(double heading_change, double bank);
// Wraps a heading change into -180 .. 180 as the airplane step does.
double airplane_heading_change(double change);

// ---- steps (motion_step.cpp) ----

void engine_move_dynamic_objects(dynamic_object *o);
void advance_all_dynamic_objects();
void engine_move_cameras(camera *c);
void advance_all_cameras();
// The frame's motion in viewer mode: objects and cameras (when advanced automatically), the
// navigator's tick, the insertion of the objects into the main tree. Events fire separately.
void motion_frame_step();

// ---- the keyboard navigator (navigator.cpp) ----

double navigator_speed(double speed, bool held, double step, double limit, double decay, double floor);
// Made by a load with flag 0x1 (a previous one is closed first), destroyed by the next load and
// at shutdown.
void navigator_create();
void navigator_destroy();
bool navigator_exists();
void navigator_on_world_loaded(const char *file);
void navigator_tick();
