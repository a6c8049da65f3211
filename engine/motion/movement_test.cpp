// The movement test of movers, through the world's own test.
#include <cmath>

#include "core/collision/collision.h"
#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/math/box.h"
#include "core/math/matrix.h"
#include "core/math/plane.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "motion/motion.h"

// Raised by dynamic_fall_down for the length of its search and put back after;
// motion_movement_test turns it into the world's load option for each test.
int motion_ignore_dynamic_objects = 0;


// Returns 1 for a free path and 0 for a blocked one. The hit outputs are written only when
// blocked, and each may be null; after a free result they keep what they held.
int motion_movement_test(const dynamic_object *mover, const double *start, const double *end, polygon **hit_polygon,
                         double *hit_point, dynamic_object **hit_object) {
    const unsigned char saved = load_options.ignore_dynamic_objects_for_collision;
    // The flag can only add the ignoring: with it clear, an option that was already set stays in
    // force.
    if (motion_ignore_dynamic_objects) load_options.ignore_dynamic_objects_for_collision = 1;
    polygon *p = nullptr;
    dynamic_object *o = nullptr;
    double point[3];
    const int free = is_movement_possible_in_world(const_cast<dynamic_object *>(mover), start, end, &p, point, &o) ==
                     MOVEMENT_POSSIBLE;
    load_options.ignore_dynamic_objects_for_collision = saved;
    if (free) return 1;
    if (hit_polygon) *hit_polygon = p;
    if (hit_point) copy_vec(hit_point, point);
    if (hit_object) *hit_object = o;
    return 0;
}

int motion_combined_normal(double *out, const dynamic_object *mover, const double *start, const double *end) {
    // The mover is disabled around this by the physics step, so it never counts.
    (void)mover;
    double sum[3];
    const int n = calculate_combined_normal(sum, start, end);
    // On 0 out is left unwritten, so the caller must find a normal of its own, as the bounce code
    // does with the hit polygon's plane.
    if (n > 0) copy_vec(out, sum);
    return n;
}

int dynamic_is_move_possible(dynamic_object *o, const double *v, int space, polygon **hit_polygon, double *hit_point,
                             dynamic_object **hit_object) {
    double start[3], end[3];
    dynamic_get_location(o, start);
    dynamic_get_move_target(o, v, space, end);
    return motion_movement_test(o, start, end, hit_polygon, hit_point, hit_object);
}
