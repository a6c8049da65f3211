/*
 * Builds the mesh editing's objects in one pass and connects them to the parts already in the
 * context. The panel is made first, then the commands that hold it, then the handlers hung on the
 * commands as plain pointers. Control comes back through hooks: the selection, the group tree, the
 * group deletes, the viewports and the key shortcuts call lambdas that refer to these objects.
 * Those hooks sit in parts that this code does not make, so unload callbacks clear them or put the
 * earlier one back. Optional parts are tested before use, and what depends on them is left out.
 */
#include "mesh/mesh_install.h"

#include "errors/trail.h"
#include "groups/group_deletes.h"
#include "groups/group_tree.h"
#include "host/editor_context.h"
#include "host/texture_map_editor_link.h"
#include "host/workspace_tabs.h"
#include "mesh/cut_tool.h"
#include "mesh/extrude.h"
#include "mesh/mesh_commands.h"
#include "mesh/polygon_panel.h"
#include "mesh/smooth_light.h"
#include "mesh/surface_records.h"
#include "mesh/weld_points.h"
#include "selection/selection_commands.h"
#include "tools/key_shortcuts.h"
#include "tools/tool_modes.h"
#include "viewports/viewports.h"

namespace braxel {

namespace {

// The cut tool takes the left button above the mode's tool while its button is pressed in the
// polygon sub-mode; a key or a main-toolbar click releases the button.
void install_cut_tool(EditorContext &ctx, MeshCommands &commands, Viewports &views, WorkspaceTabs &tabs,
                      MeshPanelsView *widgets) {
    CutTool &cut = ctx.make<CutTool>(ctx.document(), commands, views, tabs, ctx.part<ToolModes>());
    cut.View = widgets ? widgets->cut_tool_view() : nullptr;
    commands.Cut = &cut;
    // The hook already there is copied before it is replaced, so the cut tool goes in front of it
    // and does not displace it. While takes_pointer() is false the question passes on to the copy,
    // or gives null if there was none.
    std::function<ViewportTool *()> below = views.ToolAbove;
    views.ToolAbove = [&cut, below]() -> ViewportTool * {
        if (cut.takes_pointer()) return &cut;
        return below ? below() : nullptr;
    };
    KeyShortcuts *keys = ctx.part<KeyShortcuts>();
    if (keys) {
        keys->Commands.cut_button_pressed = [&cut] { return cut.ButtonPressed; };
        keys->Commands.release_cut_button = [&cut] { cut.ReleaseButton(); };
    }
    // Puts back the copied hook, since the new one refers to the cut tool and must not be called
    // once that is gone. The two key hooks had no earlier value kept, so they are emptied.
    ctx.on_unload([&views, below, keys] {
        views.ToolAbove = below;
        if (keys) {
            keys->Commands.cut_button_pressed = nullptr;
            keys->Commands.release_cut_button = nullptr;
        }
    });
}

}  // namespace

void install_mesh(EditorContext &ctx) {
    SelectionCommands *select = ctx.part<SelectionCommands>();
    WorkspaceTabs *tabs = ctx.part<WorkspaceTabs>();
    // Without a selection or the workspace tabs nothing is made or hooked, so there is nothing to
    // undo at unload either.
    if (!select || !tabs) return;
    EditorDocument &doc = ctx.document();
    GroupTree *tree = ctx.part<GroupTree>();
    MeshPanelsView *widgets = ctx.view().mesh_panels_view();

    TextureMapEditorLink *link = ctx.part<TextureMapEditorLink>();
    if (!link) {
        ClosedTextureMapEditor &closed = ctx.make<ClosedTextureMapEditor>();
        ctx.provide<TextureMapEditorLink>(closed);
        link = &closed;
    }

    PolygonPanel &panel = ctx.make<PolygonPanel>(doc, doc.edit_selection(), tabs->view(), tree);
    if (widgets) panel.set_view(widgets->polygon_panel_view());
    // Runs without widgets too: cmbPolFilter_Change looks the chosen text up in the panel's
    // FilterItems, not in the widget.
    trap_report("Form1", "Form_Load", [&panel] { panel.cmbPolFilter_InitialSetup(); });
    MeshCommands &commands = ctx.make<MeshCommands>(doc, *select, panel, ctx.status(), *link);
    commands.Deletes = ctx.part<GroupDeletes>();
    commands.Tree = tree;
    commands.Asker = widgets ? widgets->detach_asker() : nullptr;
    commands.Smooth = &ctx.make<SmoothCommands>(doc, select->state(), ctx.status());
    commands.Weld = &ctx.make<WeldCommand>(doc, select->state(), ctx.status());
    commands.Weld->Messages = widgets ? widgets->weld_messages() : nullptr;
    ExtrudeGeometry &extrude = ctx.make<ExtrudeGeometry>(*select, ctx.status());
    if (WeldMessages *boxes = commands.Weld->Messages)
        extrude.Inform = [boxes](const std::string &text) { boxes->info_box(text); };
    commands.ExtBvl = &ctx.make<ExtrudeBevelSpinners>(doc, extrude);
    // Comes after the handlers are in place, because the cut tool is given the commands. Without
    // viewports commands.Cut stays null.
    if (Viewports *views = ctx.part<Viewports>()) install_cut_tool(ctx, commands, *views, *tabs, widgets);

    // The panel follows the polygon selection where it changes: the selection's commands and
    // records and the polygon delete records call the update; a change of selected entity that
    // changed the polygons (a group deleted) is followed through the document's event.
    select->UpdateEditGeomTab = [&panel] { panel.UpdateEditGeomTabBasedOnPolsSelected(); };
    ctx.on_unload([select] { select->UpdateEditGeomTab = nullptr; });
    ctx.keep(doc.events().selection_changed.subscribe([&panel] { panel.FollowSelection(); }));
    ctx.keep(doc.events().language_changed.subscribe([&panel] { panel.RefillFilterTexts(); }));
    if (tree) {
        tree->PolygonRenamed = [&panel](std::uint32_t p) { panel.PolygonRenamed(p); };
        ctx.on_unload([tree] { tree->PolygonRenamed = nullptr; });
    }

    // The group deletes pass polygon and point deletion to the mesh commands, while those hold the
    // group deletes in turn; unloading breaks the circle from this side.
    if (GroupDeletes *deletes = commands.Deletes) {
        deletes->PolygonDelete = [&commands] { commands.cmdDeletePol_Click(); };
        deletes->PointDelete = [&commands] { commands.cmdEditPtDelete_Click(); };
        ctx.on_unload([deletes] {
            deletes->PolygonDelete = nullptr;
            deletes->PointDelete = nullptr;
        });
    }
    if (ActionUndoRedo_Stack *undo = doc.undo_stack()) {
        register_surface_records(undo->Records, commands);
        // The stack is asked for again at unload, not captured, so a document that has none by
        // then is passed over.
        ctx.on_unload([&doc, &commands] {
            if (ActionUndoRedo_Stack *u = doc.undo_stack()) unregister_surface_records(*u, commands.Deletes);
        });
    }
}

}  // namespace braxel
