// The dynamic objects of a loaded world: collected from where the readers staged them, connected to
// their fathers, tracks and chase targets, and placed in the main BSP tree every frame.
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/static_object.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/chase/chase_codes.h"
#include "core/groups/group.h"
#include "core/groups/group_names.h"
#include "core/groups/groups_made_of_names.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/math/box.h"
#include "core/math/matrix.h"
#include "core/math/plane.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/text/jstring.h"
#include "core/tracks/track.h"
#include "core/world/world_state.h"

namespace {

// The shallowest depth at which each placed module's root was visited. A module met again no
// shallower has nothing left to give (its objects and those below it were taken, within a depth
// limit no tighter): a design that places a module twice at every level would otherwise be walked
// once for every one of its 2^n placements.
using visited_depths = std::unordered_map<const world_module *, int>;

bool first_visit_this_shallow(visited_depths &visited, const world_module *module, int depth) {
    const auto [entry, first] = visited.try_emplace(module, depth);
    if (first) return true;
    if (entry->second <= depth) return false;
    entry->second = depth;
    return true;
}

// Visits the staged objects of the tree's root, then the roots of the modules the static objects
// of every node place, with the placement matrices accumulated. `module` is the placed module whose
// root this is (none for the tree collection starts from).
void collect_from_node(const world_module *module, bsp_node *node, const double *accumulated, dynamic_object **list,
                       int index, int depth, visited_depths &visited) {
    if (!node || depth > 64) return;  // module placements that loop stop here
    if (module && !first_visit_this_shallow(visited, module, depth)) return;
    for (dynamic_object *o = node->dynamic_objects[0]; o; o = o->node_next) {
        // A module placed more than once stages its objects once: each is one object of the
        // world, taken at the first placement (a second pass would link it into the list twice).
        if (o->bsp_node_of[index] == node) continue;
        o->staged_in = module;
        double m[16];
        mul_mat_mat(m, o->transformation, accumulated);
        copy_mat(o->transformation, m);
        o->bsp_node_of[index] = node;
        o->next = *list;
        *list = o;
    }
    for (static_object *s = node->objects; s; s = s->next) {
        if (!s->module || !s->module->bsp_root) continue;
        double m[16];
        mul_mat_mat(m, s->matrix, accumulated);
        collect_from_node(s->module, s->module->bsp_root, m, list, index, depth + 1, visited);
    }
}

void collect_into(bsp_node *root, dynamic_object **list, int index, int depth) {
    double identity[16];
    init_identity_mat(identity);
    dynamic_object *found = nullptr;
    visited_depths visited;
    collect_from_node(nullptr, root, identity, &found, index, depth, visited);
    for (dynamic_object *o = found; o; o = o->next) {
        if (bsp_node *node = o->bsp_node_of[index]) {
            node->dynamic_objects[0] = nullptr;
            o->bsp_node_of[index] = nullptr;
        } else {
            reportf("collect_dynamic_objects: internal error\n");
        }
        dynamic_set_total_move_mat_and_(o);
    }
    for (dynamic_object *o = found; o; o = o->next) {
        o->node_next = nullptr;
        if (depth < 8 && o->module && o->module->bsp_root) collect_into(o->module->bsp_root, &o->sub_objects, index, depth + 1);
    }
    // The found objects go in front of the list, in the order found.
    if (!found) return;
    dynamic_object *tail = found;
    while (tail->next) tail = tail->next;
    tail->next = *list;
    *list = found;
}

int connect_one_track(dynamic_object *o) {
    if (!o->track_name || jstrcmp(o->track_name, "NO_TRACK") == 0) {
        o->track = nullptr;
        return 0;
    }
    track *t = nullptr;  // the name must match exactly, case included
    for (track *r = world_lists.tracks; r && !t; r = r->next)
        if (jstrcmp(r->name, o->track_name) == 0) t = r;
    if (!t) {
        reportf("connect_tracks_to_dynamic_objects: couldnt find track\n");
        char line[1200];
        std::snprintf(line, sizeof line, "\tThe dynamic object name is %.300s (module=%.300s). His track is %.300s\n",
                      o->name ? o->name : "", o->module_name ? o->module_name : "", o->track_name);
        write_engine_log_text(line);
        o->track = nullptr;
        return -1;
    }
    o->track = t;
    if (t->cyclic && t->point_count > 0) {
        double p[3];
        dynamic_get_location(o, p);
        sub_vec(p, o->track_offset);
        const int nearest = track_find_closest_point(t, p);
        o->next_track_point = nearest + 1 >= t->point_count ? 0 : nearest + 1;
    }
    return 0;
}

// Adds to `used` every module placed in the tree of `start` (and in the trees of the modules
// placed there, and so on) at a placement depth of at most 64 counted from `depth`. Each module is
// walked again only when reached shallower than before, so the walk takes each module a few times
// at most instead of once per path to it.
void add_placed_modules(const world_module *start, int depth, std::unordered_set<const world_module *> &used,
                        visited_depths &visited) {
    std::vector<std::pair<const world_module *, int>> modules{{start, depth}};
    std::vector<const bsp_node *> nodes;
    while (!modules.empty()) {
        const auto [module, at] = modules.back();
        modules.pop_back();
        if (at > 64 || !first_visit_this_shallow(visited, module, at)) continue;  // loops end here too
        nodes.assign(1, module->bsp_root);
        while (!nodes.empty()) {
            const bsp_node *node = nodes.back();
            nodes.pop_back();
            if (!node) continue;
            nodes.push_back(node->front);
            nodes.push_back(node->back);
            for (const static_object *s = node->objects; s; s = s->next) {
                if (!s->module) continue;
                used.insert(s->module);
                modules.emplace_back(s->module, at + 1);
            }
        }
    }
}

// The modules the objects use, with their sub-objects eight levels down, and every module those
// place.
void add_modules_used_by(const dynamic_object *head, int depth, std::unordered_set<const world_module *> &used) {
    for (const dynamic_object *o = head; o; o = o->next) {
        if (o->module) {
            used.insert(o->module);
            visited_depths visited;
            add_placed_modules(o->module, depth, used, visited);
        }
        if (depth < 8) add_modules_used_by(o->sub_objects, depth + 1, used);
    }
}

void clear_node_and_parents(bsp_node *node) {
    node->dynamic_objects[0] = nullptr;
    node->dynamic_objects[1] = nullptr;
    for (bsp_node *n = node; n; n = n->parent) n->dynamic_count = 0;
}

bool box_fits(const bsp_node *child, const dynamic_object *o) {
    const double outer[6] = {child->second_box_min[0], child->second_box_min[1], child->second_box_min[2],
                             child->second_box_max[0], child->second_box_max[1], child->second_box_max[2]};
    const double inner[6] = {o->world_box_min[0], o->world_box_min[1], o->world_box_min[2],
                             o->world_box_max[0], o->world_box_max[1], o->world_box_max[2]};
    return is_box_inside_box(outer, inner) == 1;
}

}  // namespace

void collect_dynamic_objects(bsp_node *root, dynamic_object **list, int index) {
    if (!root || !list) return;
    collect_into(root, list, index, 0);
}

void connect_dynamic_objects_to_fathers(dynamic_object *head) {
    for (dynamic_object *o = head; o; o = o->next) {
        if (!o->father_name) continue;
        if (jstrcmp(o->father_name, "NONE") == 0) {
            o->father = nullptr;
            dynamic_set_text(&o->father_name, nullptr);
            continue;
        }
        dynamic_object *f = dynamic_find_using_name(head, o->father_name);
        if (!f || dynamic_set_father(o, f) != 0) continue;  // keeps the name; a loop is refused
        dynamic_set_text(&o->father_name, nullptr);
    }
}

int connect_tracks_to_dynamic_objects(dynamic_object *head) {
    int result = 0;
    for (dynamic_object *o = head; o; o = o->next) {
        if (connect_one_track(o) != 0) result = -1;
        for (dynamic_object *s = o->sub_objects; s; s = s->next)
            if (connect_one_track(s) != 0) result = -1;
    }
    for (dynamic_object *o = head; o; o = o->next) {
        if (!o->track) continue;
        o->next_track_point = dynamic_get_next_track_point_index(o);
        dynamic_update_track_target(o);
    }
    return result;
}

namespace {

// The chase code of a chase type name; a name with "_FALL" also switches falling on, at the height
// the name gives.
int chase_code_with_falling(const char *type_name, int *falling, double *height) {
    double given = 0;
    int falls = *falling;
    const int code = chase_convert_string_to_number(type_name, &given, &falls);
    if (falls && type_name && jstristr(type_name, "_FALL")) {
        *falling = 1;
        *height = given;
    }
    return code;
}

}  // namespace

int connect_chase_objects(dynamic_object *head) {
    int result = 0;
    for (dynamic_object *o = head; o; o = o->next) {
        o->chase_type = chase_code_with_falling(o->chase_type_name, &o->falling_from_track, &o->falling_height);
        o->chased_object = nullptr;
        o->chased_camera = nullptr;
        o->chased_group = nullptr;
        const char *name = o->chased_name;
        if (!name || !*name || jstrcmp(name, "NO_CHASE") == 0) continue;
        if (dynamic_object *d = dynamic_find_using_name(head, name)) o->chased_object = d;
        else if (dynamic_object *m = dynamic_find_using_module_name(head, name)) o->chased_object = m;
        else if (camera *c = camera_find_using_name(world_lists.cameras, name)) o->chased_camera = c;
        else if (group *g = group_find_using_name(world_lists.groups, name)) o->chased_group = g;
        else {
            reportf("connect_chase_objects: dynamic object %s couldnt find object %s (for chasing)\n",
                    o->name ? o->name : "", name);
            result = -1;
        }
    }
    // The cameras' chase targets: objects first, then cameras, then groups.
    for (camera *c = world_lists.cameras; c; c = c->next) {
        c->chase_type = chase_code_with_falling(c->chase_type_name, &c->falling, &c->fall_height);
        c->chased_object = nullptr;
        c->chased_camera = nullptr;
        c->chased_group = nullptr;
        const char *name = c->chase_name;
        if (!name || !*name || jstrcmp(name, "NO_CHASE") == 0) continue;
        if (dynamic_object *d = dynamic_find_using_name(head, name)) c->chased_object = d;
        else if (camera *k = camera_find_using_name(world_lists.cameras, name)) c->chased_camera = k;
        else if (group *g = group_find_using_name(world_lists.groups, name)) c->chased_group = g;
        else {
            reportf("connect_chase_objects: camera %s couldnt find object %s (for chasing)\n", c->name ? c->name : "",
                    name);
            result = -1;
        }
    }
    return result;
}

void chases_follow_groups(const groups_made_of_names &made) {
    dynamic_object *objects = world_lists.dynamic_objects;
    // An object's chase finds an object by its module's name too; a camera's does not.
    auto follow = [&](char **chase, bool of_object) {
        const char *name = *chase;
        if (!name || !*name || jstrcmp(name, "NO_CHASE") == 0) return;
        if (dynamic_find_using_name(objects, name) || (of_object && dynamic_find_using_module_name(objects, name)) ||
            camera_find_using_name(world_lists.cameras, name))
            return;
        group *g = made.group_of(name);
        if (!g || !g->name || std::strcmp(g->name, name) == 0) return;
        // The name the dictionary gave the group may be one a camera or an object bears that was
        // not known when the group was made (a binary file's cameras are read after its groups) or
        // not numbered ("a b" became "a_b"): the chase would reach that record first, so the group
        // is numbered away from it.
        if (group_name_reaches_camera_or_object(g->name)) group_number_name_away(g);
        j_duplicate_name(chase, g->name);
    };
    for (camera *c = world_lists.cameras; c; c = c->next) follow(&c->chase_name, false);
    for (dynamic_object *o = objects; o; o = o->next) follow(&o->chased_name, true);
    for (group *g = world_lists.groups; g; g = g->next) follow(&g->chase_name, true);
}

void mark_modules_used_by_dynamic_objects(world_module *modules, dynamic_object *head) {
    std::unordered_set<const world_module *> used;
    add_modules_used_by(head, 0, used);
    for (world_module *m = modules; m; m = m->next)
        if (used.count(m)) m->used_by_dynamic_object = 1;
}

void dynamic_clear_bsp_lists(dynamic_object *head, int index) {
    for (dynamic_object *o = head; o; o = o->next) {
        o->node_next = nullptr;
        for (dynamic_object *s = o->sub_objects; s; s = s->next)
            if (s->bsp_node_of[index]) {
                s->bsp_node_of[index]->dynamic_objects[0] = nullptr;
                s->bsp_node_of[index]->dynamic_objects[1] = nullptr;
            }
        if (bsp_node *node = o->bsp_node_of[index]) clear_node_and_parents(node);
        o->bsp_node_of[index] = nullptr;
    }
}

void dynamic_insert_all_into_bsp(bsp_node *root, dynamic_object *head, int index) {
    if (!root || !head) return;
    for (int i = 0; i < 3; ++i) {
        root->box_min[i] = root->second_box_min[i] = -1e12;
        root->box_max[i] = root->second_box_max[i] = 1e12;
    }
    dynamic_clear_bsp_lists(head, index);
    for (dynamic_object *o = head; o; o = o->next) {
        double box[6];
        dynamic_get_world_box(o, box);
        copy_vec(o->world_box_min, box);
        copy_vec(o->world_box_max, box + 3);
    }
    for (dynamic_object *o = head; o; o = o->next) {
        // An object without a module (its source was deleted) has nothing to draw.
        if (o->disabled || !o->module) continue;
        const double *location = o->transformation + 12;
        bsp_node *node = root;
        int list = 0;
        for (;;) {
            const int side = get_plane_point_relation_exact(node->plane, location);
            if (side == 3 && node->front && box_fits(node->front, o)) node = node->front;
            else if (side == 2 && node->back && box_fits(node->back, o)) node = node->back;
            else {
                list = side == 2 ? 1 : 0;
                break;
            }
        }
        o->node_next = node->dynamic_objects[list];
        node->dynamic_objects[list] = o;
        o->bsp_node_of[index] = node;
        for (bsp_node *n = node; n; n = n->parent) ++n->dynamic_count;
    }
}

void digest_collect_dynamic_objects() {
    world_module *main = world_lists.main_module;
    if (main) collect_dynamic_objects(main->bsp_root, &world_lists.dynamic_objects, 0);
    connect_dynamic_objects_to_fathers(world_lists.dynamic_objects);
    if (connect_tracks_to_dynamic_objects(world_lists.dynamic_objects) != 0)
        reportf("engine_digest_worlds: Some Tracks are missing!!\n");
    // The cameras' tracks are connected by the digest right after these steps.
    if (connect_chase_objects(world_lists.dynamic_objects) != 0)
        reportf("engine_digest_worlds: connect_chase_objects failed\n");
    world_lists.player_object = dynamic_first_player(world_lists.dynamic_objects);
    mark_modules_used_by_dynamic_objects(world_lists.modules, world_lists.dynamic_objects);
}

void digest_place_dynamic_objects() {
    for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next)
        if (o->module) set_bsp_polygons_dynamic_object(o, o->module->bsp_root);
    if (world_lists.main_module)
        dynamic_insert_all_into_bsp(world_lists.main_module->bsp_root, world_lists.dynamic_objects, 0);
}
