/*
 * Helpers of TransformWorld that need the engine, the workspace tab or the undo history, so the
 * header can leave ActionUndoRedo_Stack incomplete.
 */
#include "gizmo/transform_world.h"

#include "engine/entity_calls.h"
#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "undo/undo_stack.h"

namespace braxel {

namespace {
constexpr int kLightsTab = 5;
}  // namespace

void TransformWorld::LightMovedWhileTabShows(std::uint32_t light) const {
    if (workspace_tab(Sel) == kLightsTab) run(LightMoved, light);
}

void TransformWorld::ValidateChangedPolygons() {
    std::uint32_t group = Sel.CurrSelEntityHandle;
    // The result is dropped: the call is made for its effect on the polygon. A handle of 0 ends
    // the walk.
    for (std::uint32_t p = engine::group_first_polygon(group); p; p = engine::group_next_polygon(group, p))
        engine::polygon_is_valid(p);
}

UndoRecord TransformWorld::make_record(ActionCode code) const {
    if (!UndoStack) raise_error(91, "Object variable or With block variable not set");
    return UndoStack->Records.make(code);
}

}  // namespace braxel
