#include "core/bsp/immersion.h"

#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/static_object.h"
#include "core/bsp/world_module.h"
#include "core/groups/group.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/polygons/polygon.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"

namespace {

world_module *find_exact(world_module *modules, const char *name) {
    for (world_module *m = modules; m; m = m->next)
        if (name && m->name && jstrcmp(m->name, name) == 0) return m;
    return nullptr;
}

// 0 colour: not seen; 1: on the current path; 2: done. A module met again on the path is a loop.
bool placements_loop(const world_module *module, std::vector<std::pair<const world_module *, int>> &state) {
    for (auto &entry : state)
        if (entry.first == module) {
            if (entry.second == 1) return true;
            if (entry.second == 2) return false;
        }
    state.emplace_back(module, 1);
    const std::size_t index = state.size() - 1;
    for (const static_object *o = module->bsp_root ? module->bsp_root->objects : nullptr; o; o = o->next)
        if (o->module && placements_loop(o->module, state)) return true;
    state[index].second = 2;
    return false;
}

}  // namespace

int connect_modules_to_objects(world_module *modules) {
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
            o->module = find_exact(modules, o->module_name);
            if (!o->module) {
                reportf("connect_modules_to_objects: couldnt match object ");
                write_engine_log_text((std::string(o->module_name ? o->module_name : "") + "\n").c_str());
                return -1;
            }
        }
        // LATER(motion): the dynamic objects staged in the root get their modules the same way.
    }
    std::vector<std::pair<const world_module *, int>> state;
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
    while (root->objects) {
        static_object *q = root->objects;
        if (extract_object(&root->objects, q) != 0) {
            reportf("immerse_a_module: extract_object failed");
            return -1;
        }
        const world_module *placed = q->module;
        group *g = result == 0 ? group_create_using_object(&world_lists.groups, q) : nullptr;
        if (result == 0 && placed && placed->bsp_root && g) {
            if (q->group) group_set_father(g, q->group);
            count += polygon_list_count(placed->bsp_root->polygons);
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
                object_add_to_list(&root->objects, copy);
            }
            for (const polygon *p = placed->bsp_root->polygons; p && result == 0; p = p->next) {
                polygon *copy = duplicate_polygon_mat(p, q->matrix);
                if (!copy) {
                    result = -1;
                    break;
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
