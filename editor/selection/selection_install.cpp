/*
 * Builds the workspace tabs, the selection commands and the select tool inside the editor context
 * and ties them to the viewports, the overlays, the undo list and the world's events. The ties are
 * callbacks that hold references and read the state when called, so they follow later changes
 * without being set again. The commands take the tabs as an argument, so the tabs exist first and
 * get their own callback into the commands afterwards. World events then reset the selection or
 * the tabs, and the unload step takes the tool out again.
 */
#include "selection/selection_install.h"

#include "host/editor_context.h"
#include "host/tool_mode.h"
#include "host/workspace_tabs.h"
#include "markers/scene_markers.h"
#include "overlays/selection_overlays.h"
#include "selection/select_tool.h"
#include "selection/selection_commands.h"
#include "tools/zoom_extents.h"
#include "viewports/viewports.h"

namespace braxel {

void install_selection(EditorContext &ctx) {
    Viewports *found = ctx.part<Viewports>();
    SceneMarkers *markers = ctx.part<SceneMarkers>();
    SelectionOverlays *overlays = ctx.part<SelectionOverlays>();
    // Checked before anything is made or subscribed, so a missing part leaves the context as it
    // was. ZoomExtents is optional and is tested only where its callbacks are set.
    if (!found || !markers || !overlays) return;
    Viewports &views = *found;
    EditorDocument &doc = ctx.document();
    SelectionState &selection = doc.edit_selection();
    WorkspaceTabsView *tabs_view = ctx.view().workspace_tabs_view();
    if (!tabs_view) tabs_view = &ctx.make<NullWorkspaceTabsView>();
    WorkspaceTabs &tabs = ctx.make<WorkspaceTabs>(*tabs_view, doc.world());
    tabs.UpdateCameras = [&doc] { doc.repaint(); };
    SelectionCommands &select = ctx.make<SelectionCommands>(selection, views, *markers, tabs, doc.undo(), ctx.status(),
                                                            overlays->SelGrpBndBox, ctx.view().selection_view());
    select.ToolMode = [&views] { return views.Env.ToolMode; };
    select.set_events(&doc.events());
    tabs.BuildWeldedPointsList = [&select](std::uint32_t group) { select.BuildWeldedPointsList(group); };
    ctx.commands().add({"mnuSelectAll", 229, "", ctx.needs_world(), [&select] { select.mnuSelectAll_Click(); }});
    ctx.commands().add({"mnuSelectInvert", 230, "", ctx.needs_world(), [&select] { select.mnuSelectInvert_Click(); }});
    SelectTool &select_tool = ctx.make<SelectTool>(select);
    views.set_tool(kToolSelect, &select_tool);
    ctx.keep(views.PaintOverlays.subscribe([&select](int index) { select.PaintSelected(index); }));
    overlays->IsGrpHidden = [&select](std::uint32_t group) { return select.grp_hidden(group); };
    overlays->PointEditing = [&tabs] { return tabs.point_mode(); };
    if (ZoomExtents *zoom = ctx.part<ZoomExtents>()) {
        ZoomSelection &z = zoom->Selection;
        // A reference and not a copy: the counts and centres below are read from the document's
        // selection at the moment zooming asks for them.
        const SelectionState &s = doc.selection();
        z.point_editing = [&tabs] { return tabs.point_mode(); };
        z.polygon_editing = [&select] { return select.polygon_mode(); };
        z.NumOfSelPts = [&s] { return s.NumOfSelPts(); };
        z.NumOfSelPols = [&s] { return s.NumOfSelPols(); };
        z.SelPtsAvgCenter = [&s] { return s.SelPtsAvgCenter; };
        z.SelPolsAvgCenter = [&s] { return s.SelPolsAvgCenter; };
        z.SelObjsAvgCenter = [&s] { return s.SelObjsAvgCenter; };
        z.TrackCenter = [&s] { return s.TrackCenter; };
        z.edit_points_box = [&select] { return select.EditPointsBox(); };
        z.selection_box = [&select, &s](int type, std::uint32_t handle, Box &box) {
            select.GetSelectionBoundingBox(type, handle, box, s.CurrentSelection);
            return true;
        };
    }
    // A world that goes leaves nothing selected; the next starts with the workspace at its first
    // tab in "New Object" mode and the previous kind none.
    ctx.keep(doc.events().world_dropped.subscribe([&selection] { selection.ClearForUnload(); }));
    ctx.keep(doc.events().world_cleared.subscribe([&tabs] { tabs.ResetControls(); }));
    ctx.keep(doc.events().world_loaded.subscribe([&selection] { selection.ResetAfterWorldChange(); }));
    // The slot is emptied only while it still holds this tool, so another tool put there since
    // stays in place.
    ctx.on_unload([&views, &select_tool] {
        if (views.tool(kToolSelect) == &select_tool) views.set_tool(kToolSelect, nullptr);
    });
    // The two change handlers run after the reset, so they work from the reset controls.
    tabs.ResetControls();
    tabs.cmbObj_Change();
    tabs.cmbObjEditGeom_Change();
}

}  // namespace braxel
