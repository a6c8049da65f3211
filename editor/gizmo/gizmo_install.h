#pragma once
// Installs the transform gizmo of each viewport, the transforms' shared world and the undo records
// of the transforms.
//
// LATER(tools as objects): the gizmo still reads the selection through its own EditState copy,
// refreshed before each of its events (sync_selection) with the centres written back after it
// (TransformsDone); both live here, beside the gizmo, until the gizmo reads the document's
// selection itself.
#include <array>
#include <memory>

#include "gizmo/edit_state.h"
#include "gizmo/transform_gizmo.h"
#include "gizmo/transform_world.h"

namespace braxel {

class EditorContext;
class SelectionState;
class WorkspaceTabs;
struct ShellWorldState;

struct ViewportGizmoSet {
    ViewportGizmoSet(ShellWorldState &world, SelectionState &selection, WorkspaceTabs *tabs)
        : world_(world), selection_(selection), tabs_(tabs) {}
    ~ViewportGizmoSet();

    // The selection as the transforms read it.
    EditState Sel;
    std::unique_ptr<TransformWorld> Transforms;
    GizmoSurface Paint;
    std::array<std::unique_ptr<TransformGizmo>, 4> ViewportGizmos;

    // The transforms read the selection and the workspace's edit modes as they are now.
    void sync_selection();
    // After a transform (a gizmo event, the numeric dialog): the centres it measured go back to
    // the selection.
    void TransformsDone();
    // True while a mouse button pressed on a viewport's gizmo is down.
    bool Dragging() const;

private:
    ShellWorldState &world_;
    SelectionState &selection_;
    WorkspaceTabs *tabs_;
};

ViewportGizmoSet *install_gizmo(EditorContext &ctx);

}  // namespace braxel
