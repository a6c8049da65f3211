// The world's polygons seen through a group: walks, counts and searches over its parts.
#include "core/groups/group.h"

#include <algorithm>

#include "core/groups/group_index.h"
#include "core/polygons/polygon.h"
#include "core/bsp/walk.h"

namespace {

bool in_enabled_parts(const polygon *p, const group *g) {
    return group_is_groupA_included_in_enabled_parts_of_groupB(p->group, g) != 0;
}

polygon *first_in_enabled_parts_from(polygon *p, const group *g) {
    while (p && !in_enabled_parts(p, g)) p = polygon_get_next(p);
    return p;
}

}  // namespace

polygon *group_get_first_polygon(const group *g) {
    if (const group_index_list members = group_index_polygons(g, group_parts::enabled))
        return members->empty() ? nullptr : members->front();
    return first_in_enabled_parts_from(polygon_get_first_polygon(), g);
}

polygon *group_get_next_polygon(const group *g, polygon *p) {
    if (!p) return nullptr;
    if (const group_index_list members = group_index_polygons(g, group_parts::enabled)) {
        // A polygon of the walk: the group's first polygon after it. One outside the walk goes on
        // along its own list, as the walk itself would.
        const long at = group_index_walk_position(p);
        if (at >= 0) {
            auto after = std::upper_bound(members->begin(), members->end(), static_cast<std::uint32_t>(at),
                                          [](std::uint32_t position, const polygon *q) { return position < q->walk_position; });
            return after == members->end() ? nullptr : *after;
        }
    }
    return first_in_enabled_parts_from(polygon_get_next(p), g);
}

int group_count_polygons(const group *g) {
    int count = 0;
    for_each_group_polygon(g, group_parts::all, [&count](polygon *) { ++count; });
    return count;
}

int group_count_polygons_in_enabled_parts(const group *g) {
    int count = 0;
    for_each_group_polygon(g, group_parts::enabled, [&count](polygon *) { ++count; });
    return count;
}

int group_count_points_in_enabled_parts(const group *g) {
    int count = 0;
    for_each_group_polygon(g, group_parts::enabled, [&count](polygon *p) { count += p->num_points; });
    return count;
}

polygon *group_get_polygon_by_orientation(const group *g, int orientation) {
    // The group's own polygons come first whether or not the group is enabled (a disabled group
    // has no enabled parts); then those of its enabled parts.
    auto facing = [orientation](const polygon *p) { return p->rare().orientation == orientation; };
    if (polygon *p = find_group_polygon(g, group_parts::own, facing)) return p;
    return find_group_polygon(g, group_parts::enabled, facing);
}

int group_has_rotated_polygon(const group *g) {
    for (polygon *p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p))
        if (p->rotated) return 1;
    return 0;
}

int group_is_bitmap_used(const group *g, const bitmap_texture *bitmap) {
    if (!bitmap) return 0;  // a polygon without bitmap does not use "no bitmap"
    for (polygon *p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p)) {
        if (p->bitmap == bitmap || p->rare().second_bitmap == bitmap) return 1;
        if (p->rare().anim && animation_shows_bitmap && animation_shows_bitmap(p->rare().anim, bitmap)) return 1;
    }
    return 0;
}

int group_count_intersections(const group *a, const group *b) {
    const bool a_in_b = group_is_groupA_included_in_enabled_parts_of_groupB(a, b);
    const bool b_in_a = group_is_groupA_included_in_enabled_parts_of_groupB(b, a);
    int count = 0;
    for (polygon *p = group_get_first_polygon(a); p; p = group_get_next_polygon(a, p)) {
        if (p->rotated || (a_in_b && in_enabled_parts(p, b))) continue;
        for (polygon *q = group_get_first_polygon(b); q; q = group_get_next_polygon(b, q)) {
            if (q->rotated || (b_in_a && in_enabled_parts(q, a))) continue;
            double hit[3];
            if (do_polygons_intersect(p, q, 1e-6, hit)) ++count;
        }
    }
    return count;
}
