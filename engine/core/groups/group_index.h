#pragma once
// The group membership index: for every group, the polygons of the editor-mode world walk that
// lie in it, in walk order. A polygon only names its group, so without the index every question
// about one group walks the whole world; with it a small group in a large world costs its own
// polygons. The index is built from one walk at its first use and thrown away whenever the
// membership generation moves. Everything that changes which polygons the walk holds, in what
// order, which group a walked polygon names, or a group's father or disabled flag, reports it
// through the functions below.
//
// With VX_CHECK_GROUP_INDEX set in the environment (the test suites set it) every answer of the
// index is compared with a full walk and a difference stops the process: a change that forgot to
// report itself is found by the first test that asks afterwards.
#include <memory>
#include <vector>

#include "core/bsp/walk.h"

struct polygon;
struct group;

// The membership changed in a way the finer reports below do not name (a world loaded, closed or
// set aside, groups deleted): the index is built again when next asked.
void group_membership_changed();
// A group's disabled flag changed: the membership moves, the group list and its fathers do not.
void group_membership_flag_changed();
// The world is closing: the index gives back its memory (and is built again when next asked).
void group_index_release();
// A polygon list changed (a polygon linked, unlinked or reordered); it matters when the list is
// the one the index was built from.
void group_membership_list_changed(polygon *const *head);
// Something about the polygon changed (its group, or it is about to be freed); it matters when
// the polygon is one of the indexed walk.
void group_membership_polygon_changed(const polygon *p);
// Sets the polygon's group, reporting the change.
void polygon_set_group(polygon *p, group *g);

enum class group_parts {
    own,      // the group itself, enabled or not
    all,      // the group and every group below it
    enabled,  // the group and the groups below it reached before any disabled group
};

// A list of polygons held for as long as its holder walks it (the index may drop its copy meanwhile).
using group_index_list = std::shared_ptr<const std::vector<polygon *>>;

// The polygons of the world walk in the group's parts, in walk order; NULL when the index does not
// serve the question (outside editor mode, or for the whole world, g NULL): the caller walks.
// The list describes the world until the membership next changes.
group_index_list group_index_polygons(const group *g, group_parts parts);

// Calls f(p) for the polygons of the world walk in the group's parts, in walk order, through the
// index where it serves, until f returns true; the polygon it stopped at, else NULL. f must not
// change the membership.
template <typename F>
polygon *find_group_polygon(const group *g, group_parts parts, F &&f);
// The same for every polygon.
template <typename F>
void for_each_group_polygon(const group *g, group_parts parts, F &&f);

// Whether the polygon lies in the group's parts: the test of the full walk.
bool group_parts_hold(const polygon *p, const group *g, group_parts parts);
// The polygon's place in the indexed walk; -1 when it is not in it or the index is not built.
long group_index_walk_position(const polygon *p);

template <typename F>
polygon *find_group_polygon(const group *g, group_parts parts, F &&f) {
    if (const group_index_list members = group_index_polygons(g, parts)) {
        for (polygon *p : *members)
            if (f(p)) return p;
        return nullptr;
    }
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p))
        if (group_parts_hold(p, g, parts) && f(p)) return p;
    return nullptr;
}

template <typename F>
void for_each_group_polygon(const group *g, group_parts parts, F &&f) {
    find_group_polygon(g, parts, [&f](polygon *p) {
        f(p);
        return false;
    });
}
