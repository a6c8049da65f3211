/*
 * Connects the transform gizmo to the rest of the editor when the workspace is set up. It finds
 * the parts it needs, makes the ViewportGizmoSet with its TransformWorld and TransformTools, and
 * fills their hooks with lambdas that reach the viewports, overlays, document and main view.
 * Overlays and tool modes get hooks in the other direction, so they can draw and query a
 * viewport's gizmo. Those hooks refer to the set, so the unload handler takes them down again.
 */
#include "gizmo/gizmo_install.h"

#include <vxplatform/cursor.h>

#include "gizmo/transform_records.h"
#include "host/drawing_pens.h"
#include "host/editor_context.h"
#include "host/workspace_tabs.h"
#include "markers/scene_markers.h"
#include "overlays/selection_overlays.h"
#include "tools/tool_modes.h"
#include "viewports/scene_camera_views.h"
#include "viewports/viewports.h"

namespace braxel {

ViewportGizmoSet *install_gizmo(EditorContext &ctx) {
    Viewports *found = ctx.part<Viewports>();
    SelectionOverlays *overlays = ctx.part<SelectionOverlays>();
    ToolModes *tools = ctx.part<ToolModes>();
    SceneMarkers *markers = ctx.part<SceneMarkers>();
    // Tested before anything is made or registered, so a null return leaves nothing to undo.
    if (!found || !overlays || !tools || !markers) return nullptr;
    Viewports &views = *found;
    EditorDocument &doc = ctx.document();
    SelectionState &selection = doc.edit_selection();
    ViewportGizmoSet &set = ctx.make<ViewportGizmoSet>(selection);
    // The workspace's selectors are read in its tabs.
    set.Sel.Tabs = ctx.part<WorkspaceTabs>();
    // Has to come before the record classes are registered and the tools are made, as both are
    // given this world.
    set.Transforms = std::make_unique<TransformWorld>(set.Sel, markers->CameraGrps, markers->LightGrps, views.Env.ToolMode);
    TransformWorld &t = *set.Transforms;
    t.UndoStack = doc.undo_stack();
    t.InitializeSelGrpBndBox = [overlays](std::uint32_t group) { overlays->SelGrpBndBox.Initialize(group); };
    t.InitializeBndBoxes = [&selection] { selection.CurrentSelection.InitializeBndBoxes(); };
    t.SyncViewportsOfSelCamera = [&views] { SyncViewportsOfSelCamera(views); };
    t.UpdateCameras = [&doc] { doc.repaint(); };
    t.UpdateCamerasSingle = [&doc](int index) { doc.repaint(index); };
    MainFormView &view = ctx.view();
    t.SetStatusPanel = [&view](int panel, const std::string &text) { view.set_panel_text(panel, text); };
    // The overlay's own hook is looked up at each call, so it may be set later; while it is empty
    // the camera counts as shown. The light hook below works the same way.
    t.IsCamHidden = [overlays](std::uint32_t cam) { return overlays->IsCamHidden && overlays->IsCamHidden(cam); };
    t.IsLightHidden = [overlays](std::uint32_t l) { return overlays->IsLightHidden && overlays->IsLightHidden(l); };
    // A document may have no undo stack; the gizmo then works without its record classes being
    // registered.
    if (ActionUndoRedo_Stack *history = doc.undo_stack()) register_transform_records(history->Records, t);

    GizmoSurface &g = set.Paint;
    // Read through the viewports on each call, so a changed render context is picked up without
    // installing again.
    g.render_dc = [&views] { return views.RenderDC; };
    g.window = [&views](int index) { return views.view().viewport_window(index); };
    g.show_picture = [&views](int index) { views.view().show_picture(index); };
    g.window_origin = [&views](int index) { return views.view().window_origin(index); };
    g.focused = [&views] { return views.PicBoxFocused; };
    // The Rotate and Scale drags jump the pointer off the screen's edges.
    g.screen_size = [] {
        vxp::cursor_service &pointer = vxp::cursor();
        return maths::Pixel{pointer.screen_width(), pointer.screen_height()};
    };
    g.move_pointer = [](const maths::Pixel &to) { return vxp::cursor().set_position({to[0], to[1]}); };
    const DrawPenTable &pens = *ctx.part<DrawPenTable>();
    // Filled by position, so the order of the colours matters.
    g.pens = {pens[kPenWhite1], pens[kPenRed2], pens[kPenGreen2], pens[kPenBlue2], pens[kPenYellow2]};
    set.Tools = std::make_unique<TransformTools>(t, g);
    set.Tools->install(views);
    // The hover draws the gizmo onto the focused viewport and passes the move on to it.
    set.Tools->hover_feedback = [&views, &set](const PointerEvent &e) {
        if (views.UpdateTransformGizmo) views.UpdateTransformGizmo(e);
        else set.gizmo(e.viewport).MouseMove(e);
    };

    // The return type is spelled out because plain deduction would return a copy of the gizmo, and
    // its state changes would be lost. The hooks below copy this small lambda, not the set.
    auto gizmo = [&set](int index) -> TransformGizmo & { return set.gizmo(index); };
    overlays->GizmoDraw = [gizmo](int index, std::uint32_t selected, std::uint32_t camera) {
        gizmo(index).Draw(index, selected, camera, false);
    };
    tools->Gizmo.draw = [gizmo](int index, std::uint32_t selected, std::uint32_t camera) {
        // Same drawing as the overlay hook, but with the last argument true, which lets Draw tell
        // the two callers apart.
        gizmo(index).Draw(index, selected, camera, true);
    };
    tools->Gizmo.mouse_move = [gizmo](int index, const PointerEvent &e) { gizmo(index).MouseMove(e); };
    tools->Gizmo.transformation_possible = [gizmo](int index) { return gizmo(index).TransformationPossible; };
    // Undoes the installation: the tools leave the viewports, the record makers that refer to the
    // world are dropped, and the overlay and tool hooks are emptied so that none of them calls
    // into the set afterwards.
    ctx.on_unload([&views, &set, &doc, overlays, tools] {
        set.Tools->uninstall(views);
        if (ActionUndoRedo_Stack *history = doc.undo_stack()) unregister_transform_records(history->Records);
        overlays->GizmoDraw = nullptr;
        tools->Gizmo = {};
    });
    return &set;
}

}  // namespace braxel
