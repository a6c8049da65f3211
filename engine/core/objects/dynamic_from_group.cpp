// A dynamic object made from a group marked dynamic: the world writers save such a group as the
// object it stands for.
#include <cstring>

#include "core/chase/chase_codes.h"
#include "core/groups/group.h"
#include "core/math/matrix.h"
#include "core/objects/dynamic_object.h"

// Builds a dynamic_object out of a group's settings in one pass: texts first, then placement,
// motion values and, last, the chase type. A text that cannot be copied frees the half-built
// record, so the caller receives a complete object or null. The group is only read, and the texts
// are handed over as copies through dynamic_set_text. The caller owns the result and has to list
// it or free it.
dynamic_object *dynamic_create_from_group(const group *g, const double *known_centre) {
    if (!g) return nullptr;
    dynamic_object *o = init_dynamic_object();
    if (!o) return nullptr;
    const char *type = g->object_type ? g->object_type : "regular";
    if ((g->base_name && dynamic_set_text(&o->module_name, g->name) != 0) || dynamic_set_text(&o->name, g->name) != 0 ||
        dynamic_set_text(&o->type_name, type) != 0 || dynamic_set_text(&o->track_name, g->track_name) != 0 ||
        dynamic_set_text(&o->chased_name, g->chase_name) != 0) {
        free_dynamic_object(o);
        return nullptr;
    }
    double centre[3];
    if (known_centre)
        std::memcpy(centre, known_centre, sizeof centre);
    else
        group_get_center_of_mass(g, centre);
    init_identity_mat(o->transformation);
    set_mat_translation(o->transformation, centre[0], centre[1], centre[2]);
    // The scale is still its default of 1 on each axis, so both matrices may be equal here.
    copy_mat(o->total_move, o->transformation);
    std::memcpy(o->track_offset, g->track_offset, sizeof o->track_offset);
    std::memcpy(o->chase_offset, g->chase_offset, sizeof o->chase_offset);
    o->chase_softness = g->chase_softness;
    o->chase_distance = g->chase_distance;
    o->falling_from_track = g->falling;
    o->falling_height = g->falling_height;
    o->ignore_dynamic_while_falling = g->falling_track_flag;
    std::memcpy(o->speed, g->speed, sizeof o->speed);
    o->absolute_speed = g->absolute_speed;
    // This call also derives absolute_force from the vector's length, whereas speed and
    // absolute_speed are taken from the group as two separate values.
    dynamic_set_force(o, g->physics_force);
    o->max_speed = g->max_speed;
    o->elasticity = g->elasticity;
    o->friction = g->friction;
    std::memcpy(o->physics_rotation, g->physics_rotation, sizeof o->physics_rotation);
    o->physics_rotation_space = g->rotation_mode;
    o->control_type = g->control_number;
    // The name of the chase type is written again from its code, so that a save spells it one way.
    double height = o->falling_height;
    // The conversion works on local copies, so the group's own falling values stay in the object
    // unless the test below accepts the converted ones.
    int falling = o->falling_from_track;
    o->chase_type = chase_convert_string_to_number(g->chase_type_name, &height, &falling);
    if (falling && g->chase_type_name) {
        o->falling_from_track = falling;
        o->falling_height = height;
    }
    char name[CHASE_NAME_BUFFER_SIZE];
    chase_convert_number_to_string(name, sizeof name, o->chase_type, o->falling_from_track, o->falling_height);
    if (dynamic_set_text(&o->chase_type_name, name) != 0) {
        free_dynamic_object(o);
        return nullptr;
    }
    return o;
}
