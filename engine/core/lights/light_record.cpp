// Light records: creation with their defaults, names, targets, and the binding of the names a
// world file gave.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/frame/checks.h"
#include "core/groups/group.h"
#include "core/groups/groups_made_of_names.h"
#include "core/lights/light.h"
#include "core/log/report.h"
#include "core/objects/dynamic_object.h"
#include "core/math/vector.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/records/intrusive_list.h"
#include "core/records/new_record.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"

namespace {

// The rule for unique light names: case does not count, so "Lamp" blocks "lamp", and lights
// without a name block nothing. self is the light being renamed, or nullptr for a new one, which
// is then compared with the whole list.
bool name_taken(light *first, const light *self, const char *name) {
    for (light *l = first; l; l = l->next)
        if (l != self && l->name && jstricmp(l->name, name) == 0) return true;
    return false;
}

// Keeps a NULL away from the %s of the reports.
const char *light_name(const light *l) { return l->name ? l->name : ""; }

}  // namespace

// The record joins the list last, when it is complete, so a failure on the way has nothing to
// unlink.
light *light_create(light **list, const char *name) {
    if (!name) {
        reportf("light_create: NULL name\n");
        return nullptr;
    }
    light *l = new_record<light>();
    if (!l) {
        reportf("init_light: failed to alloc mem\n");
        return nullptr;
    }
    l->save_flag = 1;
    l->name = light_find_unique_name(list ? *list : nullptr, nullptr, name);
    if (!l->name) {
        drop_record(l);
        return nullptr;
    }
    // Stored normalized, about -0.577 on each axis.
    const double direction[3] = {-1, -1, -1};
    light_set_direction(l, direction);
    set_vec(l->location, 0, 0, 1000000);
    // Handle 0 with the group kind means the whole world, the target of a new light until another
    // is set.
    l->entity_to_light = 0;
    l->entity_kind = VORNIX_KIND_GROUP;
    // Negative: the light does not fade with distance.
    l->distance_reach = -1;
    l->ambient = l->diffuse = l->specular = l->specular_shining = 1;
    l->red = l->green = l->blue = 255;
    l->type_of_light = LIGHT_DEFAULT;
    l->operation = LIGHT_SET;
    // Pushed at the front, so walking the list meets the newest light first.
    intrusive_list<light>::push_front(list, l);
    return l;
}

// Does not unlink: a caller must take the light out of its list first, as VORNIX_light_delete
// does.
void free_light(light *l) {
    if (!l) return;
    j_free(l->name);
    j_free(l->entity_name);
    drop_record(l);
}

void free_all_lights(light **list) { intrusive_list<light>::free_all(list, free_light); }

light *light_find_using_name(light *first, const char *name) {
    return intrusive_list<light>::find_by_name(first, name);
}

// Returns a new string that the caller owns. If "lamp" and "lamp_2" are taken, the result is
// "lamp_3"; numbering starts at 2 and gives up with nullptr after 99999.
char *light_find_unique_name(light *first, const light *self, const char *name) {
    if (!name_taken(first, self, name)) return j_strdup(name);
    for (int n = 2; n <= 99999; ++n) {
        const std::string candidate = std::string(name) + "_" + std::to_string(n);
        if (!name_taken(first, self, candidate.c_str())) return j_strdup(candidate.c_str());
    }
    reportf("light_find_unique_name: very strange indeed !\n");
    return nullptr;
}

int light_set_direction(light *l, const double *v) {
    double d[3];
    copy_vec(d, v);
    if (normalize_vector(d) != 0) {
        reportf("light_set_direction: bad light direction\n");
        // A failure replaces the old direction too, so the light is left with a unit vector
        // whatever was passed in.
        set_vec(l->direction, 1, 0, 0);
        return -1;
    }
    copy_vec(l->direction, d);
    return 0;
}

// Handle and kind change together, because the shading picks its lookup by the kind. entity_name
// is left alone.
int light_set_entity_to_light(light *l, vornix_handle entity) {
    const int kind = entity_get_kind(entity);
    if (kind != VORNIX_KIND_GROUP && kind != VORNIX_KIND_OBJECT && kind != VORNIX_KIND_POLYGON) {
        reportf("light_set_entity_to_light: entity_to_light must be a group or an object or a polygon\n");
        return -1;
    }
    l->entity_to_light = entity;
    l->entity_kind = kind;
    return 0;
}

// Turns each entity_name into a handle, so the targets must already be in the world's lists. A
// failure does not stop the walk: the other lights are still bound, and the result is -1 if one or
// more failed.
int light_connect_to_entities(light *first) {
    int result = 0;
    for (light *l = first; l; l = l->next) {
        const char *name = l->entity_name;
        switch (l->entity_kind) {
        case VORNIX_KIND_GROUP: {
            // Cleared first, so a failed search does not leave an old handle behind. For a group
            // that means the light falls back to the whole world.
            l->entity_to_light = 0;
            // No name, or the text "NULL", is a valid way to say the whole world and is no error.
            if (!name || jstrcmp(name, "NULL") == 0) break;
            group *g = group_find_using_name(world_lists.groups, name);
            if (g) {
                l->entity_to_light = g->handle;
            } else {
                reportf("light_connect_to_entities: failed to find group %s of light %s\n", name, light_name(l));
                result = -1;
            }
            break;
        }
        case VORNIX_KIND_OBJECT:
            l->entity_to_light = 0;
            if (!name) {
                // Without a name the light becomes one for the whole world. When a name is given
                // but not found, the kind stays as it was.
                l->entity_kind = VORNIX_KIND_GROUP;
                reportf("light_connect_to_entities: target dynamic object is NULL (light=%s)\n", light_name(l));
                result = -1;
                break;
            }
            if (dynamic_object *o = dynamic_find_using_name(world_lists.dynamic_objects, name)) {
                l->entity_to_light = o->handle;
                break;
            }
            reportf("light_connect_to_entities: failed to find dynamic object %s of light %s\n", name, light_name(l));
            result = -1;
            break;
        case VORNIX_KIND_POLYGON: {
            l->entity_to_light = 0;
            if (!name) {
                l->entity_kind = VORNIX_KIND_GROUP;
                reportf("light_connect_to_entities: target polygon is NULL (light=%s)\n", light_name(l));
                result = -1;
                break;
            }
            polygon *p = polygon_find_using_name(name);
            if (p) {
                l->entity_to_light = p->handle;
            } else {
                reportf("light_connect_to_entities: failed to find polygon %s of light %s\n", name, light_name(l));
                result = -1;
            }
            break;
        }
        default:
            reportf("light_connect_to_entities: bad entity id  light==%s entity name== %s\n", light_name(l),
                    name ? name : "");
            result = -1;
        }
    }
    return result;
}

// Rewrites names only, not handles, so it takes effect when light_connect_to_entities runs
// afterwards. A group that made has no new name for is left as it is.
void lights_follow_groups(light *first, const groups_made_of_names &made) {
    for (light *l = first; l; l = l->next) {
        if (l->entity_kind != VORNIX_KIND_GROUP || !l->entity_name || jstrcmp(l->entity_name, "NULL") == 0) continue;
        const char *made_name = made.group_name_of(l->entity_name);
        if (made_name && std::strcmp(made_name, l->entity_name) != 0) j_duplicate_name(&l->entity_name, made_name);
    }
}

void lights_forget_entity(vornix_handle entity) {
    // 0 stands for the whole world; without this test each light with that target would match and
    // be reported as having lost it.
    if (!entity) return;
    for (light *l = world_lists.lights; l; l = l->next) {
        if (l->entity_to_light != entity) continue;
        reportf("light %s: its target was deleted; it lights the whole world now\n", light_name(l));
        l->entity_to_light = 0;
        l->entity_kind = VORNIX_KIND_GROUP;
        // The name goes along with the handle, or a later light_connect_to_entities would search
        // for the deleted target.
        l->entity_name = static_cast<char *>(j_free(l->entity_name));
    }
}
