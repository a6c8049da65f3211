// Making, copying, finding and freeing group records.
#include <algorithm>
#include <cstring>

#include "core/groups/group.h"
#include "core/groups/group_index.h"
#include "core/camera/camera.h"
#include "core/lights/light.h"
#include "core/groups/group_names.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/memory/alloc.h"
#include "core/names/dictionary.h"
#include "core/objects/dynamic_object.h"
#include "core/records/intrusive_list.h"
#include "core/records/pooled_record.h"
#include "core/text/jstring.h"
#include "core/text/world_safe_name.h"
#include "core/bsp/static_object.h"
#include "core/world/world_state.h"

std::vector<std::uint8_t> group_disabled_by_slot;
std::vector<group_point> group_reference_point_by_slot;

namespace {

// Makes room in a table by slot for the slot, growing it by doubling.
template <class T>
void make_room_for_slot(std::vector<T> &table, std::size_t slot) {
    if (slot < table.size()) return;
    if (slot >= table.capacity()) table.reserve(std::max<std::size_t>(2 * table.capacity(), slot + 1));
    table.resize(slot + 1);
}

}  // namespace

void group_set_disabled(group *g, std::uint8_t flag) {
    const std::size_t slot = handle_table::slot_of(g->handle);
    make_room_for_slot(group_disabled_by_slot, slot);
    group_disabled_by_slot[slot] = flag;
}

namespace {

// A copy of an optional text: true when there was nothing to copy or the copy was made.
bool copy_optional_text(char **field, const char *text) {
    *field = j_strdup(text);
    return text == nullptr || *field != nullptr;
}

// The texts a group owns besides its name, each listed once.
constexpr char *group::*owned_texts[] = {&group::base_name, &group::object_type, &group::track_name,
                                         &group::chase_name, &group::chase_type_name};

// The name's own text, when it has one, freed; no name.
void free_name(group *g) {
    if (g->name != g->short_name) j_free(g->name);
    g->name = nullptr;
}

// The name becomes a copy of `text`, inside the record when it fits: false, the name unchanged,
// when there is no memory for a longer one.
bool set_name_text(group *g, const char *text) {
    const std::size_t size = std::strlen(text) + 1;
    if (size <= sizeof g->short_name) {
        // The text may be the short name itself.
        std::memmove(g->short_name, text, size);
        if (g->name != g->short_name) free_name(g);
        g->name = g->short_name;
        return true;
    }
    char *copy = j_strdup(text);
    if (!copy) return false;
    free_name(g);
    g->name = copy;
    return true;
}

void free_texts(group *g) {
    free_name(g);
    for (char *group::*text : owned_texts) g->*text = static_cast<char *>(j_free(g->*text));
}

// Gives `copy` its own copy of every owned text of `source` but the name: false when one of them
// could not be allocated.
bool copy_texts_but_name(group *copy, const group *source) {
    bool all = true;
    for (char *group::*text : owned_texts)
        if (!copy_optional_text(&(copy->*text), source->*text)) all = false;
    return all;
}

// Group records start on a cache line (see group.h).
record_pool &groups_pool() { return pool_of<group, 64>(); }

// The defaults every new group starts with (the rest of the record is zero).
void set_new_group_defaults(group *g) {
    g->kind = GROUP_KIND;
    init_identity_mat(g->accumulated_transform);
    init_identity_mat(g->axis_system);
    g->chase_softness = 0.4;
    g->max_speed = GROUP_FLOAT_MAX;
}

// A zero-filled group record with its id, its disabled flag cleared and its reference point at
// the origin: their slots may have served a record freed before.
group *new_group_record() {
    group *g = new_pooled_record<group>(groups_pool());
    if (!g) return nullptr;
    group_set_disabled(g, 0);
    const std::size_t slot = handle_table::slot_of(g->handle);
    make_room_for_slot(group_reference_point_by_slot, slot);
    group_reference_point_by_slot[slot] = {};
    return g;
}

void push_group(group **list, group *g) {
    intrusive_list<group>::push_front(list, g);
    group_list_changed();
}

}  // namespace

bool group_name_reaches_camera_or_object(const char *name) {
    // An object's chase finds an object by its module's name too. In editor mode a load holds the
    // objects only while it makes their groups.
    const bool objects = !world_status.editor_mode;
    auto in = [&](const world_lists_record &lists) {
        return camera_find_using_name(lists.cameras, name) ||
               (objects && (dynamic_find_using_name(lists.dynamic_objects, name) ||
                            dynamic_find_using_module_name(lists.dynamic_objects, name)));
    };
    return in(world_lists) || (engine_state.lists_added_to && in(*engine_state.lists_added_to));
}

int group_register_unique_name(const char *given, char *unique) {
    // The copy is bounded: an over-long name is cut, never written past the buffer's end.
    jstrcpy(unique, GROUP_NAME_MAX_LENGTH + 1, given ? given : "");
    // Every group name is world-safe, whatever way it came (a file's title, a file's record): the
    // rule keeps the length, so the safe form fits where the cut name stood.
    if (!is_world_safe_name(unique)) {
        const std::string safe = world_safe_name(unique);
        std::memcpy(unique, safe.data(), safe.size());
    }
    str_replace_char(unique, ' ', '_');
    // A number the dictionary gives passes over the names of cameras and objects too: a chase
    // rewritten to a numbered group's name would reach one of those first.
    return dictionary_add_a_word_unique(shared_tables.name_dictionary, unique, GROUP_NAME_BUFFER_SIZE,
                                        group_name_reaches_camera_or_object) < 0
               ? -1
               : 0;
}

void group_unregister_name(const char *name) {
    if (name && shared_tables.name_dictionary)
        dictionary_delete_a_word(shared_tables.name_dictionary, name, 1);
}

namespace {

// A new group with its defaults, named by the unique form of `given` (base name: the same), pushed
// first on the list; NULL after the failure lines of `caller`.
group *new_named_group(group **list, const char *given, const char *caller) {
    char unique[GROUP_NAME_BUFFER_SIZE];
    if (group_register_unique_name(given, unique) < 0) {
        reportf("%s: cant alloc mem for string!\n", caller);
        return nullptr;
    }
    group *g = new_group_record();
    if (!g) {
        reportf("%s: cant alloc mem for cell !\n", caller);
        group_unregister_name(unique);
        return nullptr;
    }
    set_new_group_defaults(g);
    g->base_name = j_strdup(unique);
    if (!set_name_text(g, unique) || !g->base_name) {
        reportf("%s: cant alloc mem for string!\n", caller);
        group_unregister_name(unique);
        free_name(g);  // left the dictionary just now
        group_free_record(g);
        return nullptr;
    }
    push_group(list, g);
    return g;
}

}  // namespace

group *group_create(group **list, const char *name) {
    if (!list || !name) {
        reportf("group_create: bad arguments\n");
        return nullptr;
    }
    return new_named_group(list, name, "group_create");
}

group *group_create_using_object(group **list, static_object *object) {
    if (!list || !object) {
        reportf("group_create_using_object: bad arguments\n");
        return nullptr;
    }
    if (!object->module_name) reportf("group_create_using_object: obj->module_name==NULL\n");
    group *g = new_named_group(list, object->module_name, "group_create_using_object");
    if (!g) return nullptr;
    // Copying the dynamic object's values names the group after the object: the group takes the
    // unique form of the module name back.
    if (object->dynamic_object && object->module_name) {
        group_set_values_from_object(g, object->dynamic_object);
        group_set_name(g, object->module_name);
    }
    // The base name is the module's name as it stands (blanks as '_'), not its unique form.
    char *base = j_strdup(object->module_name);
    if (!base) {
        reportf("group_create_using_object: cant alloc mem for string!\n");
        group_delete(list, g);
        return nullptr;
    }
    str_replace_char(base, ' ', '_');
    j_free(g->base_name);
    g->base_name = base;
    set_vec(group_reference_point(g), object->matrix[12], object->matrix[13], object->matrix[14]);
    return g;
}

int group_set_values_from_object(group *g, dynamic_object *object) {
    if (!g) return 0;
    if (!object) {
        g->dynamic = 0;
        return 0;
    }
    g->dynamic = 1;
    if (object->name) group_set_name(g, object->name);
    const struct {
        char *group::*field;
        const char *text;
    } texts[] = {{&group::object_type, object->type_name},
                 {&group::track_name, object->track_name},
                 {&group::chase_name, object->chased_name},
                 {&group::chase_type_name, object->chase_type_name}};
    for (const auto &t : texts) {
        char *copy = j_strdup(t.text);
        if (t.text && !copy) {
            reportf("group_set_values_from_object: cant alloc mem for string!\n");
            continue;
        }
        j_free(g->*t.field);
        g->*t.field = copy;
    }
    copy_vec(g->track_offset, object->track_offset);
    g->absolute_speed = object->absolute_speed;
    g->chase_distance = object->chase_distance;
    copy_vec(g->chase_offset, object->chase_offset);
    g->chase_softness = object->chase_softness;
    g->falling = object->falling_from_track;
    g->falling_height = object->falling_height;
    g->falling_track_flag = object->ignore_dynamic_while_falling;
    copy_vec(g->speed, object->speed);
    copy_vec(g->physics_force, object->force);
    g->friction = object->friction;
    g->elasticity = object->elasticity;
    g->max_speed = object->max_speed;
    copy_vec(g->physics_rotation, object->physics_rotation);
    g->rotation_mode = object->physics_rotation_space;
    g->control_number = object->control_type;
    return g->control_number;
}

void group_free_record(group *g) {
    if (!g) return;
    // The membership index knows groups by address: a new group may come at this one's.
    group_membership_changed();
    // Nothing of the world may keep pointing at a freed group.
    if (world_lists.lights) lights_forget_entity(g->handle);
    for (camera *c = world_lists.cameras; c; c = c->next)
        if (c->chased_group == g) c->chased_group = nullptr;
    if (world_lists.group_to_render == g) world_lists.group_to_render = nullptr;
    dynamic_forget_group(g);
    group_unregister_name(g->name);
    free_texts(g);
    drop_pooled_record(groups_pool(), g);
}

int group_set_name(group *g, const char *name) {
    if (!g || !name || !*name) return -1;
    char unique[GROUP_NAME_BUFFER_SIZE];
    // The old name leaves the dictionary first, so the group may keep its own name.
    group_unregister_name(g->name);
    if (group_register_unique_name(name, unique) < 0) {
        group_register_unique_name(g->name, unique);  // put back: the name is still the group's
        return -1;
    }
    char *new_base = j_strdup(unique);
    if (!new_base || !set_name_text(g, unique)) {
        j_free(new_base);
        group_unregister_name(unique);
        group_register_unique_name(g->name, unique);
        return -1;
    }
    j_free(g->base_name);
    g->base_name = new_base;
    return 0;
}

bool group_take_registered_name(group *g, const char *unique) { return set_name_text(g, unique); }

int group_number_name_away(group *g) {
    if (!g || !g->name) return -1;
    char unique[GROUP_NAME_BUFFER_SIZE];
    if (group_register_unique_name(g->name, unique) < 0) return -1;
    if (std::strcmp(unique, g->name) == 0) return 0;  // a name the dictionary did not hold stays
    group_unregister_name(g->name);
    if (!set_name_text(g, unique)) {
        group_unregister_name(unique);
        group_register_unique_name(g->name, unique);  // put back: the name is still the group's
        return -1;
    }
    return 0;
}

group *group_find_using_name(group *list, const char *name) {
    return intrusive_list<group>::find_by_name(list, name);
}

group *group_duplicate(group *source) {
    if (!source) return nullptr;
    char unique[GROUP_NAME_BUFFER_SIZE];
    if (group_register_unique_name(source->name, unique) < 0) {
        reportf("group_duplicate: cant alloc mem for string!\n");
        return nullptr;
    }
    group *copy = new_group_record();
    if (!copy) {
        reportf("group_duplicate: cant alloc mem for cell !\n");
        group_unregister_name(unique);
        return nullptr;
    }
    const vornix_handle id = copy->handle;
    *copy = *source;  // father, matrices, motion settings, flags and own data
    copy->handle = id;
    group_set_disabled(copy, group_disabled(source));
    copy_vec(group_reference_point(copy), group_reference_point(source));
    copy->next = nullptr;
    // The copied pointers are the source's: none is the copy's to free.
    copy->name = nullptr;
    for (char *group::*text : owned_texts) copy->*text = nullptr;
    if (!set_name_text(copy, unique)) {
        reportf("group_duplicate: cant alloc mem for string!\n");
        group_unregister_name(unique);
        group_free_record(copy);
        return nullptr;
    }
    if (!copy_texts_but_name(copy, source)) {
        reportf("group_duplicate: cant alloc mem for string 2!\n");
        group_free_record(copy);
        return nullptr;
    }
    push_group(&world_lists.groups, copy);
    return copy;
}
