// The object exports of the object's polygons as a whole: bitmap, 2D animations, events on
// animation frames, vertex colours, the 3D interpolation mode.
#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/frame/checks.h"
#include "core/log/report.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/world/load_options.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "vornix_impl_object.h"
#include "vxplatform/clock.h"

namespace {

// Gives null for a null object and for one without a module. The two tree walks below return at
// once on a null node, so their callers need no check of their own.
bsp_node *root_of(const dynamic_object *o) { return o && o->module ? o->module->bsp_root : nullptr; }

// Visits the animated polygons (a bitmap and an animation) of the tree: front, back, node.
template <typename Visit>
void animated_polygons(bsp_node *node, Visit &&visit) {
    if (!node) return;
    // The visitor is handed down as the same object, not a copy, so whatever it captures by
    // reference builds up over the whole tree.
    animated_polygons(node->front, visit);
    animated_polygons(node->back, visit);
    // has_animation is tested before the rare data is read, and a visitor may use p->rare().anim
    // without a null check.
    for (polygon *p = node->polygons; p; p = p->next)
        if (p->bitmap && p->has_animation && p->rare().anim) visit(p);
}

// Every point of every polygon of the tree gets the vertex colour.
void colour_tree(bsp_node *node, const unsigned char *rgb) {
    if (!node) return;
    colour_tree(node->front, rgb);
    colour_tree(node->back, rgb);
    for (polygon *p = node->polygons; p; p = p->next)
        for (point *q = p->points; q; q = q->next) {
            // rgb is read unchecked, so the caller must supply three readable bytes whenever the
            // tree has points.
            q->r = rgb[0];
            q->g = rgb[1];
            q->b = rgb[2];
        }
}

// Returns 0 on success and -1 on failure. The polygons are counted first and changed only
// afterwards, so a refused call leaves the object as it was.
int replace_animation(const char *export_name, dynamic_object *o, animation2d *old_animation,
                      animation2d *new_animation) {
    if (!o || !old_animation || !new_animation) {
        reportf("%s: bad arguments\n", export_name);
        return -1;
    }
    polygon *only = nullptr;
    int users = 0;
    animated_polygons(root_of(o), [&](polygon *p) {
        if (p->rare().anim != old_animation) return;
        // Holds the latest match, so it identifies the polygon to change only when users ends up
        // as exactly 1.
        only = p;
        ++users;
    });
    // Catches both no match and several matches. An object without a module also ends here, with a
    // count of 0.
    if (users != 1) {
        reportf("%s: the given old_animation_name doesnt belong to the given object or in use more then one by the "
                "object !!!\n",
                export_name);
        return -1;
    }
    only->set_rare(&polygon_rare::anim, new_animation);
    // The current frame is kept if the new animation has it. With 5 new frames, frame 3 stays 3
    // but frame 7 goes back to 0, and this is settled before the advance call below.
    if (only->rare().animation_frame >= new_animation->frame_count) only->rare_to_write().animation_frame = 0;
    polygon_advance_animation_frame(only);
    return 0;
}

}  // namespace

namespace vornix_impl {

int VORNIX_object_set_bitmap(const char *export_name, vornix_handle object, vornix_handle bitmap) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    bitmap_texture *b = o ? checked_record<bitmap_texture>(bitmap, export_name) : nullptr;
    // A null b covers both failures, since the bitmap handle is looked up only after the object
    // was accepted.
    if (!b) return 0;
    bsp_set_bitmap_fill(root_of(o), b);
    return 1;
}

vornix_handle VORNIX_object_get_animation(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    if (!o) return 0;
    animation2d *first = nullptr;
    animated_polygons(root_of(o), [&](polygon *p) {
        // Keeps the first hit in visiting order, so an animation in a front subtree wins over one
        // on the root node's own polygons. The walk still runs to its end.
        if (!first) first = p->rare().anim;
    });
    return first ? first->handle : 0;
}

int VORNIX_object_replace_animation(const char *export_name, vornix_handle object, vornix_handle old_animation,
                                    vornix_handle new_animation) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    if (!o) return -1;
    animation2d *a = checked_record<animation2d>(old_animation, export_name);
    animation2d *b = a ? checked_record<animation2d>(new_animation, export_name) : nullptr;
    if (!b) return -1;
    return replace_animation("dynamic_replace_animation", o, a, b);
}

int VORNIX_object_replace_animation_using_names(const char *export_name, vornix_handle object, const char *old_name,
                                                const char *new_name) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    if (!o) return -1;
    if (!old_name || !new_name) {
        reportf("dynamic_replace_animation_using_names: bad arguments\n");
        return -1;
    }
    // The new name is looked up first, so if both names are unknown only the new one is reported.
    animation2d *b = animation_find_using_name(world_lists.animations, new_name);
    if (!b) {
        reportf("dynamic_replace_animation_using_names: the given new_animation_name doesnt exist at all\n");
        return -1;
    }
    animation2d *a = animation_find_using_name(world_lists.animations, old_name);
    if (!a) {
        reportf("dynamic_replace_animation_using_names: the given old_animation_name doesnt exist at all\n");
        return -1;
    }
    return replace_animation("dynamic_replace_animation", o, a, b);
}

// Turns a target frame into a delay by adding up frame times, then sets the event with that delay.
// Returns 0 if a handle is refused or the polygon has no usable animation.
int VORNIX_object_set_event_on_animation_frame(const char *export_name, vornix_handle object,
                                               vornix_handle polygon_handle, int frame, int event) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    polygon *p = o ? checked_record<polygon>(polygon_handle, export_name) : nullptr;
    if (!p) return 0;
    animation2d *a = p->has_animation ? p->rare().anim : nullptr;
    if (!a || a->frame_count <= 0 || !a->frame_times) {
        show_warning_box_with_caption("VORNIX_object_delete_on_animation_frame: polygon has no animation", "Error");
        reportf("VORNIX_object_delete_on_animation_frame: polygon has no animation\n");
        return 0;
    }
    const int n = a->frame_count;
    // Any frame outside the range means the last one: with 8 frames, both -1 and 8 become 7.
    if (frame < 0 || frame >= n) frame = n - 1;
    int current = p->rare().animation_frame;
    if (current < 0 || current >= n) current = 0;
    long long wait = 0;  // hundredths of a second
    if (frame >= current) {
        // Both ends count, so the wait covers the target frame's own time too, even when it is the
        // current frame.
        for (int i = current; i <= frame; ++i) wait += a->frame_times[i];
    } else {
        // The target lies behind the current frame, so the sum runs to the end and wraps. With
        // times 10, 20, 30, current 1 and target 0, it is 20 + 30 + 10 = 60, a delay of 600 ms.
        for (int i = current; i < n; ++i) wait += a->frame_times[i];
        for (int i = 0; i <= frame; ++i) wait += a->frame_times[i];
    }
    // The current frame was counted with its full time, so the stamp is set to the present tick,
    // where the wait begins.
    p->set_rare(&polygon_rare::animation_stamp, vxp::tick_count());
    // Hundredths become milliseconds. The product is formed in long long and capped, so a wait of
    // 214748365 gives the largest int instead of overflowing.
    const int delay = wait * 10 > 0x7fffffff ? 0x7fffffff : static_cast<int>(wait * 10);
    // With nothing to wait for, the event is written straight into the object. A tick count of 0
    // is stored as 1, so event_time is never 0 on this path.
    if (delay == 0) {
        o->event_time = p->rare().animation_stamp ? p->rare().animation_stamp : 1;
        return o->event = event;
    }
    return VORNIX_object_set_event("VORNIX_object_set_event", object, delay, event);
}

void VORNIX_object_set_light(const char *export_name, vornix_handle object, const unsigned char rgb[3]) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    if (o && rgb) colour_tree(root_of(o), rgb);
}

// Overwrites the vertex colours with the load default; colours set earlier are not brought back.
// The result is 0 whether or not the object was found.
int VORNIX_object_remove_light(const char *export_name, vornix_handle object) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    if (o) colour_tree(root_of(o), load_options.default_vertex_rgb);
    return 0;
}

int VORNIX_object_set_3D_animation_interpolation_mode(const char *export_name, vornix_handle object, int mode) {
    dynamic_object *o = checked_record<dynamic_object>(object, export_name);
    if (!o) return 0;
    // Only the low 8 bits are kept and returned, so a mode of 257 is stored as 1 and 256 as 0.
    o->interpolation_3d = static_cast<std::uint8_t>(mode);
    return o->interpolation_3d;
}

}  // namespace vornix_impl
