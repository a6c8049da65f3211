#pragma once
// The patch operations over a group's polygons (NULL: the whole world). Every operation filters by
// the group, whatever the patch type.
#include "core/groups/group.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_patches.h"

// Every caster of the enabled parts of `casters` onto every receiver of the enabled parts of
// `receivers` (casters in the outer loop).
void group_add_shadow_patches(const group *receivers, const group *casters, const double *light, int type);
// Polygon_delete_patches on every world polygon in the group's enabled parts; the number freed.
int group_delete_patches(const group *g, int type);

// Calls visit(patch) for every patch selected by `type` (1 all, 4 types >= 4, else exactly that
// type) on the world polygons in the group's enabled parts.
template <typename Visit>
void group_for_each_selected_patch(const group *g, int type, Visit &&visit) {
    for (polygon *p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p))
        for (polygon *patch = p->rare().next_patch; patch;) {
            polygon *next = patch->rare().next_patch;
            if (patch_type_selected(patch->patch_type, type)) visit(patch);
            patch = next;
        }
}
