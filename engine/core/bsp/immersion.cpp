#include "core/bsp/immersion.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/static_object.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/groups/group.h"
#include "core/math/matrix.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_fetch.h"
#include "core/polygons/polygon_placing.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"

namespace {

world_module *find_exact(world_module *modules, const char *name) {
    for (world_module *m = modules; m; m = m->next)
        if (name && m->name && jstrcmp(m->name, name) == 0) return m;
    return nullptr;
}

// The modules by exact name, the first of the list for a name that several carry (as find_exact
// gives it): a world places thousands of modules, and a search of the list for each placement
// grew with the square of their number.
class modules_by_name {
public:
    explicit modules_by_name(world_module *modules) {
        for (world_module *m = modules; m; m = m->next)
            if (m->name) by_name_.try_emplace(std::string_view(m->name), m);
    }
    world_module *find(const char *name) const {
        if (!name) return nullptr;
        const auto found = by_name_.find(std::string_view(name));
        return found == by_name_.end() ? nullptr : found->second;
    }

private:
    std::unordered_map<std::string_view, world_module *> by_name_;
};

// No colour: not seen; 1: on the current path; 2: done. A module met again on the path is a loop.
bool placements_loop(const world_module *module, std::unordered_map<const world_module *, int> &state) {
    const auto [entry, first_visit] = state.try_emplace(module, 1);
    if (!first_visit) return entry->second == 1;
    const bsp_node *root = module->bsp_root;
    for (const static_object *o = root ? root->objects : nullptr; o; o = o->next)
        if (o->module && placements_loop(o->module, state)) return true;
    for (const dynamic_object *o = root ? root->dynamic_objects[0] : nullptr; o; o = o->node_next)
        if (o->module && placements_loop(o->module, state)) return true;
    state[module] = 2;
    return false;
}

// The modules whose polygons an immersion of `module` may move into it instead of copying: each
// is placed by exactly one static object of the world, held by `module` or by a module itself
// moved, so its polygons are placed once; no dynamic object uses it; and it is not the main
// module. Such a module is dropped once the immersions are over, so nothing reads its polygons
// again. Empty when `module` or a placed module is not one of the world's modules (their
// placements are not all known).
std::unordered_set<const world_module *> modules_placed_once(const world_module *module) {
    std::unordered_set<const world_module *> once;
    std::unordered_set<const world_module *> listed;
    for (const world_module *m = world_lists.modules; m; m = m->next) listed.insert(m);
    if (!listed.count(module)) return once;
    struct uses {
        int placements = 0;
        const world_module *holder = nullptr;
        bool dynamic = false;
    };
    std::unordered_map<const world_module *, uses> use;
    auto note_dynamic = [&](const dynamic_object *o) {
        for (; o; o = o->next) {
            if (o->module) use[o->module].dynamic = true;
            for (const dynamic_object *s = o->sub_objects; s; s = s->next)
                if (s->module) use[s->module].dynamic = true;
        }
    };
    note_dynamic(world_lists.dynamic_objects);
    for (const world_module *m = world_lists.modules; m; m = m->next) {
        const bsp_node *root = m->bsp_root;
        if (!root) continue;
        for (const static_object *o = root->objects; o; o = o->next) {
            if (!o->module) continue;
            uses &u = use[o->module];
            ++u.placements;
            u.holder = m;
            if (o->dynamic_object) u.dynamic = true;
        }
        for (const dynamic_object *o = root->dynamic_objects[0]; o; o = o->node_next)
            if (o->module) use[o->module].dynamic = true;
    }
    // The holders form no loop (connect_modules_to_objects refused those), so the walk up ends.
    std::unordered_map<const world_module *, bool> known;
    auto placed_once = [&](auto &self, const world_module *m) -> bool {
        if (const auto k = known.find(m); k != known.end()) return k->second;
        const auto u = use.find(m);
        bool result = m != module && m != world_lists.main_module && !m->used_by_dynamic_object &&
                      u != use.end() && u->second.placements == 1 && !u->second.dynamic &&
                      (u->second.holder == module || self(self, u->second.holder));
        known[m] = result;
        return result;
    };
    for (const auto &[m, u] : use)
        if (!listed.count(m)) return once;
    for (const auto &[m, u] : use)
        if (placed_once(placed_once, m)) once.insert(m);
    return once;
}

// The polygons of the list, fetching the records ahead (see polygon_fetch.h).
long count_polygons(const polygon *first) {
    long count = 0;
    for (const polygon *p = first; p; p = p->next, ++count) fetch_polygons_ahead(p, 1);
    return count;
}

}  // namespace

int connect_modules_to_objects(world_module *modules) {
    const modules_by_name named(modules);
    for (world_module *m = modules; m; m = m->next) {
        if (!m->bsp_root) {
            reportf("connect_modules_to_objects: mdl->tree==NULL !");
            return -1;
        }
        if (m->bsp_root->front || m->bsp_root->back) {
            reportf("connect_modules_to_objects: bsp tree was already built !!!!");
            return -1;
        }
        for (static_object *o = m->bsp_root->objects; o; o = o->next) {
            o->module = named.find(o->module_name);
            if (!o->module) {
                reportf("connect_modules_to_objects: couldnt match object ");
                write_engine_log_text((std::string(o->module_name ? o->module_name : "") + "\n").c_str());
                return -1;
            }
        }
        for (dynamic_object *o = m->bsp_root->dynamic_objects[0]; o; o = o->node_next) {
            o->module = named.find(o->module_name);
            if (!o->module) {
                reportf("connect_modules_to_objects: couldnt match object ");
                write_engine_log_text((std::string(o->module_name ? o->module_name : "") + "\n").c_str());
                return -1;
            }
        }
    }
    std::unordered_map<const world_module *, int> state;
    for (world_module *m = modules; m; m = m->next) {
        if (placements_loop(m, state)) {
            reportf("connect_modules_to_objects: World file tree structure is too deep\n\tprobably a circular "
                    "defination (i.e module A includes an object B that uses module A ...\n");
            return -1;
        }
    }
    return 0;
}

int immerse_a_module(world_module *module) {
    if (!module || !module->bsp_root) {
        reportf("immerse_a_module: got a NULL module");
        return -1;
    }
    bsp_node *root = module->bsp_root;
    long count = polygon_list_count(root->polygons);
    int result = 0;
    // The group of the first placement of each module: an editor-mode object that a placed module
    // held hangs under it, where a save wrote it.
    std::unordered_map<const world_module *, group *> placement_groups;
    const std::unordered_set<const world_module *> placed_once = modules_placed_once(module);
    while (root->objects) {
        static_object *q = root->objects;
        if (extract_object(&root->objects, q) != 0) {
            reportf("immerse_a_module: extract_object failed");
            return -1;
        }
        const world_module *placed = q->module;
        group *g = result == 0 ? group_create_using_object(&world_lists.groups, q) : nullptr;
        if (result == 0 && placed && placed->bsp_root && g) {
            // A placement that stands for a dynamic object hangs under the object's group (viewer
            // mode) or under the placement whose module held the object (editor mode).
            group *father = q->group;
            if (const dynamic_object *d = q->dynamic_object) {
                const auto held = d->staged_in ? placement_groups.find(d->staged_in) : placement_groups.end();
                father = d->group ? d->group : held != placement_groups.end() ? held->second : nullptr;
            } else {
                placement_groups.try_emplace(placed, g);
            }
            if (father) group_set_father(g, father);
            count += count_polygons(placed->bsp_root->polygons);
            if (count > immersion_polygon_limit) {
                reportf("immerse_a_module: the placed modules hold too many polygons\n");
                result = -1;
            }
            for (const static_object *o = placed->bsp_root->objects; o && result == 0; o = o->next) {
                static_object *copy = duplicate_object(o, q->matrix);
                if (!copy) {
                    result = -1;
                    break;
                }
                copy->group = g;
                copy->dynamic_object = nullptr;
                object_add_to_list(&root->objects, copy);
            }
            // A module placed nowhere else gives its polygons themselves where their copies would go.
            const bool move = placed_once.count(placed) != 0;
            polygon **link = &q->module->bsp_root->polygons;
            while (*link && result == 0) {
                polygon *p = *link;
                fetch_polygons_ahead(p, polygon_record_lines);
                fetch_points_ahead(p);
                polygon *copy = nullptr;
                if (move && polygon_can_be_placed_as_copy(p)) {
                    *link = p->next;
                    polygon_place_as_copy_mat(p, q->matrix);
                    copy = p;
                } else if (!(copy = duplicate_polygon_mat(p, q->matrix))) {
                    result = -1;
                    break;
                } else {
                    link = &p->next;
                }
                copy->group = g;
                polygon_add_to_list(&root->polygons, copy);
            }
        } else if (result == 0 && !g) {
            result = -1;
        }
        free_object(q);
    }
    for (polygon *p = root->polygons; p; p = p->next) p->module = module;
    return result;
}

void make_groups_for_dynamic_objects() {
    for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next) {
        static_object *stand_in = init_object();
        if (!stand_in) continue;
        if (object_set_module_name(stand_in, o->module_name) == 0) {
            for (int i = 0; i < 16; ++i) stand_in->matrix[i] = o->transformation[i];
            stand_in->dynamic_object = o;
            o->group = group_create_using_object(&world_lists.groups, stand_in);
            if (o->group) o->group->dynamic = 1;
        }
        free_object(stand_in);
        bsp_node *root = o->module ? o->module->bsp_root : nullptr;
        for (static_object *s = root ? root->objects : nullptr; s; s = s->next) s->dynamic_object = o;
    }
}

int immerse_modules_of_dynamic_objects(world_module *modules, world_module *main) {
    int result = 0;
    for (world_module *m = modules; m; m = m->next)
        if (m != main && m->used_by_dynamic_object && immerse_a_module(m) != 0) result = -1;
    return result;
}

namespace {

// A static object that stands for the dynamic object at its place.
static_object *init_object_using_dynamic_object(dynamic_object *o) {
    static_object *object = init_object();
    if (!object) return nullptr;
    if (object_set_module_name(object, o->module_name) != 0) {
        free_object(object);
        return nullptr;
    }
    copy_mat(object->matrix, o->transformation);
    object->module = o->module;
    object->dynamic_object = o;
    return object;
}

}  // namespace

void install_dynamic_objects(world_module *modules, world_module *main) {
    world_module *target = find_exact(modules, world_lists.last_main_module_name);
    if (!target) {
        reportf("install_dynamic_objects: internal error\n");
        target = main;
    }
    if (!target || !target->bsp_root) return;
    // The stand-ins go behind the static placements, so that the placements' groups exist when
    // the immersion reaches an object that one of their modules held.
    std::vector<static_object *> stand_ins;
    for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next) {
        for (dynamic_object *s = o->sub_objects; s; s = s->next) {
            double placed[16];
            mul_mat_mat(placed, s->transformation, o->transformation);
            copy_mat(s->transformation, placed);
            if (static_object *object = init_object_using_dynamic_object(s)) stand_ins.push_back(object);
        }
        if (static_object *object = init_object_using_dynamic_object(o)) stand_ins.push_back(object);
    }
    static_object **tail = &target->bsp_root->objects;
    while (*tail) tail = &(*tail)->next;
    // In the order the objects would have had pushed one by one to the front.
    for (auto it = stand_ins.rbegin(); it != stand_ins.rend(); ++it) {
        static_object *object = *it;
        *tail = object;
        tail = &object->next;
    }
}

void free_installed_dynamic_objects(world_module *modules) {
    for (camera *c = world_lists.cameras; c; c = c->next) c->chased_object = nullptr;
    world_lists.player_object = nullptr;
    free_dynamic_list(&world_lists.dynamic_objects);
    // Their modules were copied where the objects stood: nothing keeps them any more.
    for (world_module *m = modules; m; m = m->next) m->used_by_dynamic_object = 0;
}
