#include "core/bsp/immersion.h"

#include <algorithm>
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

// Whether the placements reached from `module` (static and dynamic objects) come back to a module
// on the way. `state`: absent, not seen; 1, on the current path; 2, done. Without recursion: a
// chain of modules may be as long as the file allows.
bool placements_loop(const world_module *module, std::unordered_map<const world_module *, int> &state) {
    if (!state.try_emplace(module, 1).second) return state[module] == 1;
    struct visit {
        const world_module *module;
        const static_object *next_static;
        const dynamic_object *next_dynamic;
    };
    auto start = [](const world_module *m) {
        const bsp_node *root = m->bsp_root;
        return visit{m, root ? root->objects : nullptr, root ? root->dynamic_objects[0] : nullptr};
    };
    std::vector<visit> stack{start(module)};
    while (!stack.empty()) {
        visit &top = stack.back();
        const world_module *placed = nullptr;
        if (top.next_static) {
            placed = top.next_static->module;
            top.next_static = top.next_static->next;
        } else if (top.next_dynamic) {
            placed = top.next_dynamic->module;
            top.next_dynamic = top.next_dynamic->node_next;
        } else {
            state[top.module] = 2;
            stack.pop_back();
            continue;
        }
        if (!placed) continue;
        const auto [entry, first_visit] = state.try_emplace(placed, 1);
        if (first_visit)
            stack.push_back(start(placed));
        else if (entry->second == 1)
            return true;
    }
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
    // A module is placed once when it alone qualifies and its holder is `module` or placed once
    // itself: the walk goes up the holders (without recursion: a chain of modules may be as long
    // as the file allows) to the first module whose answer is known or decided, and that answer
    // holds for every module on the way. A module on the way is marked "no" while the walk is
    // under way, so holders that came back round (connect_modules_to_objects refuses such loops)
    // would end it too.
    std::unordered_map<const world_module *, bool> known;
    std::vector<const world_module *> on_the_way;
    auto placed_once = [&](const world_module *start) -> bool {
        on_the_way.clear();
        bool result = false;
        for (const world_module *m = start;;) {
            if (const auto k = known.find(m); k != known.end()) {
                result = k->second;
                break;
            }
            const auto u = use.find(m);
            if (m == module || m == world_lists.main_module || m->used_by_dynamic_object || u == use.end() ||
                u->second.placements != 1 || u->second.dynamic) {
                known[m] = false;
                break;
            }
            on_the_way.push_back(m);
            known[m] = false;
            if (u->second.holder == module) {
                result = true;
                break;
            }
            m = u->second.holder;
        }
        for (const world_module *m : on_the_way) known[m] = result;
        return result;
    };
    for (const auto &[m, u] : use)
        if (!listed.count(m)) return once;
    for (const auto &[m, u] : use)
        if (placed_once(m)) once.insert(m);
    return once;
}

// The number of polygons in the list.
long count_polygons(const polygon *first) {
    long count = 0;
    for (const polygon *p = first; p; p = p->next) ++count;
    return count;
}

// What immersing a module makes: its polygons with the polygons of every module its objects place,
// nested placements included, and one group for each placement.
struct immersion_size {
    long polygons = 0;
    long placements = 0;
};

// Counts stop just past the limit: placements that double at every level would pass any count.
long add_up_to_past_limit(long a, long b) { return std::min(a + b, immersion_polygon_limit + 1); }

// The size of immersing `module`, counted from its placements before anything is made: a design
// that places a module twice, which places another twice, and so on, makes 2^n copies from n
// short blocks. Each module is counted once; a placement loop counts past the limit.
immersion_size predict_immersion(const world_module *module) {
    const immersion_size past_limit{immersion_polygon_limit + 1, immersion_polygon_limit + 1};
    std::unordered_map<const world_module *, immersion_size> done;
    std::unordered_set<const world_module *> on_path;
    // Depth first without recursion: a chain of modules may be as long as the file allows.
    struct visit {
        const world_module *module;
        const static_object *next_object;
        immersion_size size;
    };
    auto start = [&](const world_module *m) {
        on_path.insert(m);
        const bsp_node *root = m->bsp_root;
        return visit{m, root ? root->objects : nullptr, {root ? count_polygons(root->polygons) : 0, 0}};
    };
    std::vector<visit> stack{start(module)};
    for (;;) {
        visit &top = stack.back();
        if (const static_object *o = top.next_object) {
            const world_module *placed = o->module && o->module->bsp_root ? o->module : nullptr;
            if (placed && !on_path.count(placed) && !done.count(placed)) {
                stack.push_back(start(placed));  // this object is counted once its module is
                continue;
            }
            top.next_object = o->next;
            top.size.placements = add_up_to_past_limit(top.size.placements, 1);
            if (!placed) continue;
            if (on_path.count(placed)) {
                top.size = past_limit;
                continue;
            }
            const immersion_size &inner = done.at(placed);
            top.size.polygons = add_up_to_past_limit(top.size.polygons, inner.polygons);
            top.size.placements = add_up_to_past_limit(top.size.placements, inner.placements);
            continue;
        }
        const visit finished = top;
        stack.pop_back();
        on_path.erase(finished.module);
        if (stack.empty()) return finished.size;
        done.emplace(finished.module, finished.size);
    }
}

// True (reported) when an immersion of that size would pass the limit.
bool past_limit_reported(const immersion_size &size) {
    if (size.polygons > immersion_polygon_limit) {
        reportf("immerse_a_module: the placed modules hold too many polygons\n");
        return true;
    }
    if (size.placements > immersion_polygon_limit) {
        reportf("immerse_a_module: the modules are placed too many times\n");
        return true;
    }
    return false;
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
    int result = 0;
    // Refused before anything is made: the objects are then only freed.
    if (past_limit_reported(predict_immersion(module))) result = -1;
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
        if (g && q->module && !q->module->first_group) q->module->first_group = g;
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
            if (father) group_set_father_of_new_group(g, father);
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
            if (o->group && o->module && !o->module->first_group) o->module->first_group = o->group;
        }
        free_object(stand_in);
        bsp_node *root = o->module ? o->module->bsp_root : nullptr;
        for (static_object *s = root ? root->objects : nullptr; s; s = s->next) s->dynamic_object = o;
    }
}

int immerse_modules_of_dynamic_objects(world_module *modules, world_module *main) {
    // The modules together stay within the limit too: many objects of modules that each place
    // the same large design would otherwise copy it again and again.
    immersion_size together;
    for (const world_module *m = modules; m; m = m->next) {
        if (m == main || !m->used_by_dynamic_object || !m->bsp_root) continue;
        const immersion_size size = predict_immersion(m);
        together.polygons = add_up_to_past_limit(together.polygons, size.polygons);
        together.placements = add_up_to_past_limit(together.placements, size.placements);
    }
    if (past_limit_reported(together)) return -1;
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
