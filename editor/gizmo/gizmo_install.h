#pragma once
// Installs the gizmos of the viewports as the Move, Rotate and Scale tools, the transforms' shared
// world, and the undo records of the transforms with the document's history.
#include <memory>

#include "gizmo/edit_state.h"
#include "gizmo/transform_gizmo.h"
#include "gizmo/transform_tools.h"
#include "gizmo/transform_world.h"

namespace braxel {

class EditorContext;

struct ViewportGizmoSet {
    explicit ViewportGizmoSet(SelectionState &selection) : Sel(selection) {}

    // The selection as the transforms read it: the document's own, in place.
    EditState Sel;
    std::unique_ptr<TransformWorld> Transforms;
    GizmoSurface Paint;
    std::unique_ptr<TransformTools> Tools;

    TransformGizmo &gizmo(int viewport) { return Tools->gizmo(viewport); }
    // True while a mouse button pressed on a viewport's gizmo is down.
    bool Dragging() const { return Tools && Tools->dragging(); }
};

ViewportGizmoSet *install_gizmo(EditorContext &ctx);

}  // namespace braxel
