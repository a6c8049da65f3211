// Patch operations over the polygons of a group. Every type filters by the group: the whole world
// is asked for with NULL.
#include "core/groups/group_patches.h"

void group_add_shadow_patches(const group *receivers, const group *casters, const double *light, int type) {
    for (polygon *c = group_get_first_polygon(casters); c; c = group_get_next_polygon(casters, c))
        for (polygon *r = group_get_first_polygon(receivers); r; r = group_get_next_polygon(receivers, r))
            polygon_create_shadow_patch(r, c, light, type);
}

int group_delete_patches(const group *g, int type) {
    int freed = 0;
    for (polygon *p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p))
        freed += Polygon_delete_patches(p, type);
    return freed;
}
