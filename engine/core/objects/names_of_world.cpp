/*
 * Hands each non-empty name of a world record to the name table of a read, together with its kind.
 * The four record lists are walked first, then the polygons in the BSP tree of each module. It
 * works from the lists it is given, not from the global world.
 */
#include "core/objects/names_of_world.h"

#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/groups/group.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/tracks/track.h"
#include "core/world/world_lists.h"

void tell_names_of_world(const world_lists_record &lists, written_names &names) {
    auto tell = [&](name_kind kind, const char *name) {
        if (name && *name) names.met_before(kind, name);
    };
    for (const group *g = lists.groups; g; g = g->next) tell(name_kind::group, g->name);
    for (const camera *c = lists.cameras; c; c = c->next) tell(name_kind::camera, c->name);
    for (const dynamic_object *o = lists.dynamic_objects; o; o = o->next) tell(name_kind::object, o->name);
    for (const track *t = lists.tracks; t; t = t->next) tell(name_kind::track, t->name);
    // The polygons of every module's tree (the world set aside is in no walk of the world in place).
    std::vector<const bsp_node *> nodes;
    for (const world_module *m = lists.modules; m; m = m->next)
        if (m->bsp_root) nodes.push_back(m->bsp_root);
    // A stack of nodes stands in for recursion, so a deep tree uses heap and not call stack. Null
    // roots and children are not pushed, so a popped node needs no test.
    while (!nodes.empty()) {
        const bsp_node *node = nodes.back();
        nodes.pop_back();
        for (const bsp_node *child : {node->front, node->back})
            if (child) nodes.push_back(child);
        for (const polygon *p = node->polygons; p; p = p->next) tell(name_kind::polygon, p->name);
    }
}
