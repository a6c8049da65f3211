#include "gizmo/transform_world.h"

#include "engine/entity_calls.h"
#include "engine/world_calls.h"

namespace braxel {

namespace {
TransformWorld *g_world = nullptr;
}  // namespace

void TransformWorld::ValidateChangedPolygons() {
    std::uint32_t group = Sel.CurrSelEntityHandle;
    for (std::uint32_t p = engine::group_first_polygon(group); p; p = engine::group_next_polygon(group, p))
        engine::polygon_is_valid(p);
}

TransformWorld *transform_world() { return g_world; }
void set_transform_world(TransformWorld *world) { g_world = world; }

}  // namespace braxel
