#pragma once
// The records of a loaded test world found by where they lie: the worlds of the name tests give
// each record its own height or place, so that a test sees which record a reference reached
// whatever the names were made into.
#include <vector>

#include "core/bsp/walk.h"
#include "core/camera/camera.h"
#include "core/groups/group.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/tracks/track.h"
#include "core/world/world_state.h"

namespace wldtest {

inline polygon *polygon_at(double z) {
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p))
        if (p->points && p->points->z == z) return p;
    return nullptr;
}

inline group *group_at(double z) {
    polygon *p = polygon_at(z);
    return p ? p->group : nullptr;
}

inline std::vector<polygon *> polygons_at(double z) {
    std::vector<polygon *> found;
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p))
        if (p->points && p->points->z == z) found.push_back(p);
    return found;
}

inline const camera *camera_at(double x) {
    for (const camera *c = world_lists.cameras; c; c = c->next)
        if (c->location_copy[0] == x) return c;
    return nullptr;
}

// The x of a track's last point; -1 for no track.
inline double track_end(const track *t) { return t && t->point_count > 1 ? t->points[3 * (t->point_count - 1)] : -1; }

// The object of a viewer-mode load whose module holds the polygon at height z.
inline const dynamic_object *object_at(double z) {
    const world_module *module = nullptr;
    for_every_polygon([&](polygon *p) {
        if (p->points && p->points->z == z) module = p->module;
    });
    for (const dynamic_object *o = world_lists.dynamic_objects; o && module; o = o->next)
        if (o->module == module) return o;
    return nullptr;
}

}  // namespace wldtest
