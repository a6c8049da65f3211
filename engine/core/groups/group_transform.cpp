// Moving, turning and scaling whole groups: their polygons and their reference points.

#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/groups/group.h"
#include "core/groups/group_index.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"

namespace {

polygon *root_list() {
    const world_module *main = world_lists.main_module;
    return main && main->bsp_root ? main->bsp_root->polygons : nullptr;
}

// Calls f for every polygon of the root list in the group's parts. In the editor the root list is
// the world walk, which the membership index answers for a group.
template <typename F>
void for_each_root_polygon(const group *g, group_parts parts, F &&f) {
    if (g && world_status.editor_mode) {
        if (const group_index_list members = group_index_polygons(g, parts))
            for (polygon *p : *members) f(p);
        return;
    }
    for (polygon *p = root_list(); p; p = p->next)
        if (group_parts_hold(p, g, parts)) f(p);
}

// p := (p - pivot) M + pivot.
void turn_point_about(double *p, const double *pivot, const double *m) {
    double local[3] = {p[0] - pivot[0], p[1] - pivot[1], p[2] - pivot[2]};
    mul_vec_mat2(local, m);
    set_vec(p, local[0] + pivot[0], local[1] + pivot[1], local[2] + pivot[2]);
}

}  // namespace

const double *group_pivot(const group *g) { return g ? group_reference_point(g) : world_lists.world_centre; }

void group_turn(group *g, const double *m) {
    if (g) mul_mat_in_place(g->accumulated_transform, m);
    const double *pivot_source = group_pivot(g);
    // A copy: the group's own reference point turns below and is the pivot itself.
    const double pivot[3] = {pivot_source[0], pivot_source[1], pivot_source[2]};
    for_each_root_polygon(g, group_parts::enabled, [&](polygon *p) { polygon_transform(p, pivot, m); });
    for (group *other = world_lists.groups; other; other = other->next)
        if (group_is_groupA_included_in_enabled_parts_of_groupB(other, g))
            turn_point_about(group_reference_point(other), pivot, m);
}

int group_move_by(group *g, const double *offset) {
    if (!world_lists.main_module) return 0;
    for_each_root_polygon(g, group_parts::all, [offset](polygon *p) { polygon_move(p, offset); });
    for (group *other = world_lists.groups; other; other = other->next)
        if (group_is_groupA_included_in_enabled_parts_of_groupB(other, g)) add_vec(group_reference_point(other), offset);
    return 0;
}

void group_scale_about_centre(group *g, const double *m) {
    if (g && world_status.editor_mode) {
        // In the editor the world walk is the root list: the group's polygons, found once, give
        // both the centre and what is scaled.
        const group_index_list members = group_index_polygons(g, group_parts::all);
        if (!members) return;
        double centre[3];
        group_get_center_of_mass_of(g, members->data(), static_cast<int>(members->size()), centre);
        for (polygon *p : *members) polygon_transform(p, centre, m);
        return;
    }
    double centre[3];
    group_get_center_of_mass(g, centre);
    for (polygon *p = root_list(); p; p = p->next)
        if (p->group && group_is_groupA_included_in_groupB(p->group, g)) polygon_transform(p, centre, m);
}
