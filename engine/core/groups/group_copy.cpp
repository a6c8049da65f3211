// Copies of a group with its sub-groups and its polygons, whole or cut into triangles.
#include <unordered_map>
#include <vector>

#include "core/groups/group.h"
#include "core/log/report.h"
#include "core/bsp/bsp_node.h"
#include "core/polygons/polygon.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/world/world_state.h"

namespace {

// Makes the copies of one polygon, in group `owner`, and pushes them on `list`.
using polygon_copier = void (*)(polygon *source, group *owner, polygon **list);

void copy_whole(polygon *source, group *owner, polygon **list) {
    polygon *copy = duplicate_polygon(source);
    if (!copy) {
        reportf("group_duplicate_tree: internal error\n");
        return;
    }
    copy->group = owner;
    polygon_add_to_list(list, copy);
}

// The fan (p0, p[k-1], p[k]) for k = 2 .. n-1; a triangle without a plane (collinear points) is
// left out.
void copy_as_triangles(polygon *source, group *owner, polygon **list) {
    point *first = source->points;
    if (!first || !first->next) return;
    for (point *previous = first->next, *current = previous->next; current;
         previous = current, current = current->next) {
        polygon *triangle = init_poly();
        if (!triangle) return;
        polygon_copy_values(triangle, source);
        // Like a whole copy, a triangle belongs to no family: the links taken over with the
        // source's values would outlive the pieces they name.
        triangle->set_rare(&polygon_rare::family_head, nullptr);
        triangle->set_rare(&polygon_rare::family_next, nullptr);
        triangle->group = owner;
        if (polygon_add_point_copy(triangle, first) < 0 ||
            polygon_add_point_copy(triangle, previous) < 0 ||
            polygon_add_point_copy(triangle, current) < 0) {
            reportf("group_duplicate_tree_triangled: internal error\n");
            free_polygon(triangle);
            continue;
        }
        if (polygon_calculate_values(triangle) < 0) {
            reportf("group_duplicate_tree_triangled: bad polygon\n");
            free_polygon(triangle);
            continue;
        }
        polygon_add_to_list(list, triangle);
    }
}

// The group and everything below it, depth first, taken before any copy exists: a copy placed
// under the group itself or under one of its sub-groups is never copied again.
void collect_subtree(group *g, std::vector<group *> &subtree) {
    subtree.push_back(g);
    for (group *sub = world_lists.groups; sub; sub = sub->next)
        if (sub->father == g) collect_subtree(sub, subtree);
}

group *duplicate_tree(group *g, group *father, polygon_copier copy_polygon) {
    if (!g) return nullptr;
    std::vector<group *> originals;
    collect_subtree(g, originals);
    std::unordered_map<const group *, group *> copy_of;
    for (group *original : originals) {
        group *copy = group_duplicate(original);
        if (!copy) {
            // No half-made tree stays behind: the copies made so far go again.
            for (auto &made : copy_of) group_delete(&world_lists.groups, made.second);
            return nullptr;
        }
        copy->father = original == g ? father : copy_of.at(original->father);
        copy_of.emplace(original, copy);
    }
    world_module *main = world_lists.main_module;
    if (main && main->bsp_root) {
        polygon **list = &main->bsp_root->polygons;
        for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) {
            auto found = copy_of.find(p->group);
            if (found != copy_of.end()) copy_polygon(p, found->second, list);
        }
    }
    return copy_of.at(g);
}

}  // namespace

group *group_duplicate_tree(group *g, group *father) {
    return duplicate_tree(g, father, copy_whole);
}

group *group_duplicate_tree_triangled(group *g, group *father) {
    return duplicate_tree(g, father, copy_as_triangles);
}
