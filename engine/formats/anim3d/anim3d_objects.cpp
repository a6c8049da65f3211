// Dynamic objects playing 3D animations: switching sequences (directly or through a short
// transition sequence of the object's own), the per-frame switch to a waiting sequence, and the
// references objects hold to animations and sequences that go away.
#include <cmath>
#include <string>

#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/memory/checked_size.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/anim3d/anim3d.h"
#include "vxplatform/clock.h"

namespace {

// Temporary sequences are transitions owned by one object. The others belong to an animation's
// list and must not be freed from here.
void drop_if_temporary(sequence3d *s) {
    if (s && s->temporary) free_sequence3d(s);
}

// Every object of the world, sub-objects included.
template <typename Visit>
void for_each_object(dynamic_object *first, Visit visit) {
    // The object is read again after the visit, for its sub-objects and its next pointer, so visit
    // must not free it. The sub-objects of a copy are not entered.
    for (dynamic_object *o = first; o; o = o->next) {
        visit(o);
        if (!o->is_copy) for_each_object(o->sub_objects, visit);
    }
}

void free_own_sequences(dynamic_object *o) {
    drop_if_temporary(o->sequence_3d);
    drop_if_temporary(o->next_sequence_3d);
    // Both pointers are cleared after the release, so a second call finds nothing to free.
    o->sequence_3d = o->next_sequence_3d = nullptr;
}

}  // namespace

// Setting the sequence that is already playing does not restart it. The waiting sequence is
// cleared but not freed, because it is often s itself when the call comes from the switch below.
int dynamic_set_3D_sequence(dynamic_object *o, sequence3d *s) {
    if (!o || !s) return -1;
    if (o->sequence_3d == s) return 0;
    drop_if_temporary(o->sequence_3d);
    o->next_sequence_3d = nullptr;
    o->sequence_3d = s;
    s->position = 0;
    s->laps = 0;
    s->start_tick = 0;
    // No frame has number -1, so the next update in mode 0 cannot take the shown frame for current
    // and moves the polygons.
    o->last_3d_frame = -1;
    return 0;
}

// Builds a four-entry sequence that leads from the pose shown now to the first frame of target,
// which then waits in next_sequence_3d. Without a current sequence, or with d == 0, the switch is
// direct.
int dynamic_set_3D_sequence_with_transition(dynamic_object *o, sequence3d *target, int d) {
    if (!o || !target || d < 0) return -1;
    sequence3d *current = o->sequence_3d;
    if (!current || d == 0) return dynamic_set_3D_sequence(o, target);
    if (current == target) return 0;
    if (!current->frame_indices || !current->durations || current->frame_count <= 0 || !target->frame_indices ||
        target->frame_count <= 0)
        return -1;
    double p = sequence3d_get_position_in_sequence(current);
    if (p < 0 || p >= current->frame_count) p = 0;
    const int k = static_cast<int>(std::floor(p));
    // The pose lies between frames k and k2, and the end wraps to the start: position 3.4 of 4
    // frames gives k = 3 and k2 = 0.
    int k2 = static_cast<int>(std::ceil(p));
    if (k2 >= current->frame_count) k2 = 0;
    const int D = current->durations[k];
    const double elapsed = (p - k) * current->speed * D;

    // The name is as long as the two names need.
    const std::string name = std::string("Transition_from_") + (current->name ? current->name : "") + "_to_" +
                             (target->name ? target->name : "");
    // The transition belongs to the object: a deleted object frees it through this hook.
    dynamic_free_own_3D_sequences = free_own_sequences;
    sequence3d *t = init_seq3d();
    if (!t) return -1;
    t->name = j_strdup(name.c_str());
    t->frame_indices = static_cast<int *>(j_alloc(4 * sizeof(int)));
    t->durations = static_cast<int *>(j_alloc(4 * sizeof(int)));
    if (!t->name || !t->frame_indices || !t->durations) {
        free_sequence3d(t);
        return -1;
    }
    // The step between the two current frames lasts D, but at most half of d. With d = 300 and D =
    // 100, second is 100 and the total 400; with D = 200 it is 150 and the total 450.
    const int half = static_cast<int>(d * 0.5);
    const int second = D < half ? D : half;
    const int indices[4] = {target->frame_indices[0], current->frame_indices[k], current->frame_indices[k2],
                            target->frame_indices[0]};
    const int durations[4] = {0, second, d, 0};
    for (int i = 0; i < 4; ++i) {
        t->frame_indices[i] = indices[i];
        t->durations[i] = durations[i];
    }
    t->frame_count = 4;
    t->total_duration = saturated_int(static_cast<long long>(d) + second);
    t->cyclic = 0;
    t->is_transition = 1;
    t->temporary = 1;
    // Dating the start back makes the transition begin part way in, where the old pose was. A
    // quarter of the way through a frame of 100 at speed 1, elapsed is 25 and the start lies 26
    // ticks back.
    t->start_tick = vxp::tick_count() - static_cast<std::uint32_t>(static_cast<long long>(elapsed)) - 1;
    // Comes last because current's name, frames and durations are read above, and a failed
    // allocation must leave the object playing it.
    drop_if_temporary(current);
    o->sequence_3d = t;
    o->next_sequence_3d = target;
    return 0;
}

// Waits for one finished lap. An ordinary sequence then goes over to a transition with the same
// target still waiting, and the end of that transition brings a second switch, straight to the
// target.
void dynamic_switch_3D_sequence_when_finished(dynamic_object *o) {
    if (!o || !o->animation_3d || !o->module || !o->module->bsp_root || !o->sequence_3d) return;
    sequence3d *next = o->next_sequence_3d;
    if (!next || o->sequence_3d->laps < 1) return;
    if (o->sequence_3d->is_transition)
        dynamic_set_3D_sequence(o, next);
    else
        dynamic_set_3D_sequence_with_transition(o, next, o->transition_duration);
}

// Compares pointers without reading s.
void dynamic_forget_3D_sequence(const sequence3d *s) {
    for_each_object(world_lists.dynamic_objects, [s](dynamic_object *o) {
        if (o->next_sequence_3d == s) o->next_sequence_3d = nullptr;
        if (o->sequence_3d == s) {
            o->sequence_3d = nullptr;
            o->last_3d_frame = -1;
        }
    });
}

// Must run while the animation's sequences still exist, since it walks their list. The first loop
// clears references to them, so the second meets the objects' own transitions.
void dynamic_forget_3D_animation(const animation3d *a) {
    for (const sequence3d *s = a->sequences; s; s = s->next) dynamic_forget_3D_sequence(s);
    for_each_object(world_lists.dynamic_objects, [a](dynamic_object *o) {
        if (o->animation_3d != a) return;
        // A transition of the object's own reads the animation's frames: it goes too.
        drop_if_temporary(o->sequence_3d);
        drop_if_temporary(o->next_sequence_3d);
        o->sequence_3d = o->next_sequence_3d = nullptr;
        o->animation_3d = nullptr;
        o->last_3d_frame = -1;
    });
}

void dynamic_free_temporary_3D_sequences(dynamic_object *list) { for_each_object(list, free_own_sequences); }

int dynamic_set_3D_animation(dynamic_object *o, animation3d *a) {
    if (!o) return -1;
    if (!a) {
        o->animation_3d = nullptr;
        return 0;
    }
    if (!o->module) return -1;
    // The new root is made before the old tree is freed, so a failed allocation leaves the object
    // unchanged.
    bsp_node *root = init_bsp_node();
    if (!root) return -1;
    bsp_free_tree(o->module->bsp_root);
    o->module->bsp_root = root;
    drop_if_temporary(o->sequence_3d);
    drop_if_temporary(o->next_sequence_3d);
    o->animation_3d = a;
    o->sequence_3d = a->sequences;
    o->next_sequence_3d = nullptr;
    o->last_3d_frame = -1;
    // A failure here does not stop the setup: the polygons that were made are still tied to the
    // module and object, and the result is returned at the end.
    const int result = anim3d_create_polygon_list(a, 0, &root->polygons);
    for (polygon *p = root->polygons; p; p = p->next) p->module = o->module;
    set_bsp_polygons_dynamic_object(o, root);
    bsp_update_polygons_fade_distance(root);
    bsp_calculate_bounding_boxes(root);
    set_bsp_nodes_visibility(root);
    rebuild_all_polygons_list();
    return result;
}
