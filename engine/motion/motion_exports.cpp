// The object exports that move objects: steps on demand, the movement test, dropping to the ground.
#include "core/frame/checks.h"
#include "core/log/report.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "motion/motion.h"
#include "vornix_impl_object.h"

namespace vornix_impl {

// 1 when the step was made, 0 when the viewer mode guard refused it.
int VORNIX_object_advance_all(const char *export_name) {
    if (viewer_mode_guard(export_name) != 0) return 0;
    advance_all_dynamic_objects();
    return 1;
}

// Returns 0 in every case, so the caller cannot tell a step from a refusal or a bad handle.
int VORNIX_object_advance(const char *export_name, vornix_handle object) {
    if (viewer_mode_guard(export_name) != 0) return 0;
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    if (o) engine_move_dynamic_objects(o);
    return 0;
}

// 1 when the way is free, 0 when something blocks it, -1 for a bad handle or a NULL argument. Both
// handles are cleared before the test; `point` is written only on a hit.
int VORNIX_object_is_movement_possible(const char *export_name, vornix_handle object, const double start[3],
                                       const double end[3], vornix_handle *polygon_out, double point[3],
                                       vornix_handle *object_out) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    if (!o) return -1;
    if (!start || !end || !polygon_out || !point || !object_out) {
        reportf("%s: NULL argument\n", export_name);
        return -1;
    }
    *polygon_out = 0;
    *object_out = 0;
    polygon *hit = nullptr;
    dynamic_object *hit_object = nullptr;
    double p[3];
    // Any result but 1 must come with a polygon, since its handle is read next. The hit object may
    // be NULL, which means the world itself was hit.
    if (motion_movement_test(o, start, end, &hit, p, &hit_object) == 1) return 1;
    *polygon_out = hit->handle;
    copy_vec(point, p);
    *object_out = hit_object ? hit_object->handle : 0;
    return 0;
}

int VORNIX_object_drop_down_fast(const char *export_name, vornix_handle object, double height, int ignore_dynamic) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    if (!o) return 0;
    const double saved = o->falling_height;
    // The height is lent to the object's record for this one fall, halved (3 becomes 1.5), and the
    // saved value must go back afterwards whether or not ground was found.
    o->falling_height = height * 0.5;
    const int found = dynamic_fall_down(o, ignore_dynamic);
    o->falling_height = saved;
    return found;
}

int VORNIX_object_drop_down(const char *export_name, vornix_handle object, int ignore_dynamic) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    if (!o) return 0;
    double box[6];
    // The height is the z extent of the object's present world box, measured anew on each call; a
    // caller that knows it can use the fast export directly.
    dynamic_get_world_box(o, box);
    return VORNIX_object_drop_down_fast(export_name, object, box[5] - box[2], ignore_dynamic);
}

}  // namespace vornix_impl
