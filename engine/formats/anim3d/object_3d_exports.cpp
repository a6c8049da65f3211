// The dynamic-object exports that show and play 3D animations.
#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/frame/checks.h"
#include "core/objects/dynamic_object.h"
#include "formats/anim3d/anim3d.h"
#include "vornix_impl_object.h"

namespace vornix_impl {

// Gives 0 for a bad object handle as well as for an object that has no animation.
vornix_handle VORNIX_object_get_3D_animation(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    return o && o->animation_3d ? o->animation_3d->handle : 0;
}

vornix_handle VORNIX_object_get_3D_sequence(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    return o && o->sequence_3d ? o->sequence_3d->handle : 0;
}

int VORNIX_object_set_3D_animation(const char *export_name, vornix_handle object, vornix_handle animation) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    if (!o) return -1;
    // Handle 0 is a request to take the animation off, so it is dealt with before the lookup. A
    // nonzero handle that does not resolve gives -1 and leaves the object as it is.
    if (!animation) return dynamic_set_3D_animation(o, nullptr);
    animation3d *a = checked_record<animation3d>(animation, export_name);
    return a ? dynamic_set_3D_animation(o, a) : -1;
}

int VORNIX_object_set_3D_sequence(const char *export_name, vornix_handle object, vornix_handle sequence,
                                  int duration) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    // The sequence is looked up only once the object has proved valid, so one null test below
    // covers both handles.
    sequence3d *s = o ? checked_record<sequence3d>(sequence, export_name) : nullptr;
    if (!s || duration < 0) return -1;
    return dynamic_set_3D_sequence_with_transition(o, s, duration);
}

// Only notes the sequence and the transition duration in the object; what it plays now is not
// touched here. The result is the duration passed in, or 0 when a handle does not resolve.
int VORNIX_object_replace_3D_sequence_when_finished(const char *export_name, vornix_handle object,
                                                    vornix_handle sequence, int duration) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    sequence3d *s = o ? checked_record<sequence3d>(sequence, export_name) : nullptr;
    if (!s) return 0;
    o->next_sequence_3d = s;
    o->transition_duration = duration;
    return duration;
}

int VORNIX_object_update_3D_animation_frame(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    // The polygons to be moved hang from the root node of the object's module, so the whole chain
    // must exist before the update.
    if (!o || !o->module || !o->module->bsp_root) return -1;
    // The last shown frame is carried from call to call in the object. It goes through a local
    // copy that the update may change, and is stored back whatever the result.
    int last = o->last_3d_frame;
    const int result = anim3d_update_polygon_list_to_frame(o->animation_3d, o->sequence_3d,
                                                           o->module->bsp_root->polygons, o->interpolation_3d, &last);
    o->last_3d_frame = last;
    return result;
}

}  // namespace vornix_impl
