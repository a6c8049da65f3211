#include "gizmo/gizmo_install.h"

#include "gizmo/selection_link.h"
#include "gizmo/transform_records.h"
#include "host/drawing_pens.h"
#include "host/editor_context.h"
#include "host/workspace_tabs.h"
#include "overlays/selection_overlays.h"
#include "tools/tool_modes.h"
#include "viewports/scene_camera_views.h"
#include "viewports/viewports.h"

namespace braxel {

ViewportGizmoSet::~ViewportGizmoSet() {
    // The records must not reach a world that is gone.
    if (transform_world() == Transforms.get()) set_transform_world(nullptr);
    for (std::unique_ptr<TransformGizmo> &g : ViewportGizmos) g.reset();
}

void ViewportGizmoSet::sync_selection() {
    if (tabs_) {
        Sel.WorkspaceTab = tabs_->Tab;
        Sel.ObjText = tabs_->ObjText;
        Sel.ObjEditGeomText = tabs_->EditGeomText;
        if (!tabs_->TrackPointText.empty()) Sel.TrackPointText = tabs_->TrackPointText;
    }
    ReadSelection(selection_, Sel);
}

void ViewportGizmoSet::TransformsDone() { WriteCentres(Sel, selection_); }

bool ViewportGizmoSet::Dragging() const {
    for (const std::unique_ptr<TransformGizmo> &g : ViewportGizmos)
        if (g && g->Dragging) return true;
    return false;
}

ViewportGizmoSet *install_gizmo(EditorContext &ctx) {
    Viewports *found = ctx.part<Viewports>();
    SelectionOverlays *overlays = ctx.part<SelectionOverlays>();
    ToolModes *tools = ctx.part<ToolModes>();
    if (!found || !overlays || !tools) return nullptr;
    Viewports &views = *found;
    EditorDocument &doc = ctx.document();
    ViewportGizmoSet &set = ctx.make<ViewportGizmoSet>(doc.world(), doc.edit_selection(), ctx.part<WorkspaceTabs>());
    cmbTrackPoint_InitialSetup(set.Sel);
    set.Transforms = std::make_unique<TransformWorld>(set.Sel, views.CameraGrps, views.LightGrps, views.Env.ToolMode);
    TransformWorld &t = *set.Transforms;
    t.UndoStack = doc.undo_stack();
    t.InitializeSelGrpBndBox = [overlays](std::uint32_t group) { overlays->SelGrpBndBox.Initialize(group); };
    SelectionState &selection = doc.edit_selection();
    t.InitializeBndBoxes = [&selection] { selection.CurrentSelection.InitializeBndBoxes(); };
    t.SyncViewportsOfSelCamera = [&views] { SyncViewportsOfSelCamera(views); };
    t.UpdateCameras = [&doc] { doc.repaint(); };
    t.UpdateCamerasSingle = [&doc](int index) { doc.repaint(index); };
    MainFormView &view = ctx.view();
    t.SetStatusPanel = [&view](int panel, const std::string &text) { view.set_panel_text(panel, text); };
    t.IsCamHidden = [overlays](std::uint32_t cam) { return overlays->IsCamHidden && overlays->IsCamHidden(cam); };
    t.IsLightHidden = [overlays](std::uint32_t l) { return overlays->IsLightHidden && overlays->IsLightHidden(l); };
    register_transform_records();
    set_transform_world(set.Transforms.get());

    GizmoSurface &g = set.Paint;
    g.render_dc = [&views] { return views.RenderDC; };
    g.window = [&views](int index) { return views.view().viewport_window(index); };
    g.show_picture = [&views](int index) { views.view().show_picture(index); };
    g.window_origin = [&views](int index) { return views.view().window_origin(index); };
    g.focused = [&views] { return views.PicBoxFocused; };
    const DrawPenTable &pens = *ctx.part<DrawPenTable>();
    g.pens = {pens[kPenWhite1], pens[kPenRed2], pens[kPenGreen2], pens[kPenBlue2], pens[kPenYellow2]};
    for (std::unique_ptr<TransformGizmo> &gizmo : set.ViewportGizmos) gizmo = std::make_unique<TransformGizmo>(t, g);

    auto gizmo = [&set](int index) -> TransformGizmo & { return *element(set.ViewportGizmos, index); };
    overlays->GizmoDraw = [&set, gizmo](int index, std::uint32_t selected, std::uint32_t camera) {
        set.sync_selection();
        gizmo(index).Draw(index, selected, camera, false);
    };
    tools->Gizmo.draw = [&set, gizmo](int index, std::uint32_t selected, std::uint32_t camera) {
        set.sync_selection();
        gizmo(index).Draw(index, selected, camera, true);
    };
    tools->Gizmo.mouse_move = [&set, gizmo](int index, int button, float x, float y) {
        gizmo(index).MouseMove(button, x, y);
        set.TransformsDone();
    };
    tools->Gizmo.transformation_possible = [gizmo](int index) { return gizmo(index).TransformationPossible; };
    views.GizmoMouseDown = [&set, gizmo](int index, int button, float x, float y) {
        set.sync_selection();
        gizmo(index).MouseDown(button, x, y);
        set.TransformsDone();
    };
    views.GizmoMouseUp = [&set, gizmo](int index, int button, float x, float y) {
        set.sync_selection();
        gizmo(index).MouseUp(button, x, y);
        set.TransformsDone();
    };
    ctx.on_unload([&views, overlays, tools] {
        views.GizmoMouseDown = nullptr;
        views.GizmoMouseUp = nullptr;
        overlays->GizmoDraw = nullptr;
        tools->Gizmo = {};
    });
    return &set;
}

}  // namespace braxel
