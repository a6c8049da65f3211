/*
 * Builds the textures part inside the editor context and joins it to its neighbours. The tree
 * takes the tab and timer, the commands and dialogs take the tree, and callbacks link the two with
 * the polygon panel and the cameras tree. Document events then refill or empty the tree. Parts are
 * looked up once, while this runs, so a neighbour must be provided earlier to be connected.
 */
#include "textures/textures_install.h"

#include "cameras/cam_tree.h"
#include "errors/trail.h"
#include "files/files_ui.h"
#include "host/editor_context.h"
#include "host/entity_kind.h"
#include "host/main_form_view.h"
#include "host/texture_map_editor_link.h"
#include "host/workspace_tabs.h"
#include "mesh/polygon_panel.h"
#include "textures/texture_commands.h"
#include "textures/texture_dialogs.h"
#include "textures/texture_tree.h"
#include "textures/textures_view.h"

namespace braxel {

void install_textures(EditorContext &ctx) {
    EditorDocument &doc = ctx.document();
    TexturesView *view = ctx.view().textures_view();
    TextureTabView *tab = view ? view->texture_tab_view() : nullptr;
    // The tree holds references to its tab and timer, so a missing widget is replaced by a
    // recording object and the tree needs no null tests.
    if (!tab) tab = &ctx.make<RecordingTextureTabView>();
    PreviewTimer *timer = view ? view->preview_timer() : nullptr;
    if (!timer) timer = &ctx.make<RecordingPreviewTimer>();
    TextureTree &tree = ctx.make<TextureTree>(*tab, *timer);
    if (view) tree.nodes().set_view(view->texture_tree_view());
    tree.Reset();

    TextureMapEditorLink *link = ctx.part<TextureMapEditorLink>();
    if (!link) {
        ClosedTextureMapEditor &closed = ctx.make<ClosedTextureMapEditor>();
        // The closed editor is also provided to the context, so a later lookup of the link finds
        // this same object.
        ctx.provide<TextureMapEditorLink>(closed);
        link = &closed;
    }
    TextureCommands &commands = ctx.make<TextureCommands>(doc, tree, *link);
    commands.Files = ctx.part<FilesUi>();
    TextureDialogs &dialogs = ctx.make<TextureDialogs>(doc, tree);
    dialogs.View = view;
    dialogs.Files = commands.Files;
    MainFormView &main = ctx.view();
    dialogs.DispatchEvents = [&main] { main.dispatch_events_without_input(); };
    if (WorkspaceTabs *tabs = ctx.part<WorkspaceTabs>()) {
        dialogs.PolygonSubMode = [tabs] { return tabs->is_polygon_sub_mode(); };
    }
    commands.ShowAnimationEditor = [&dialogs](int mode, std::uint32_t animation) {
        dialogs.OpenAnimationEditor(mode, animation);
    };

    // The edit-polygon panel's colour button opens the picker in polygon mode.
    if (PolygonPanel *panel = ctx.part<PolygonPanel>()) {
        dialogs.ShowPolygonButton = [panel](std::int32_t colour) { panel->WriteTransparentColour(colour); };
        panel->OpenTransparentPicker = [&dialogs] { dialogs.OpenColourPicker(0); };
        // The panel is not made here, yet its callback refers to the dialogs that are; clearing it
        // at unload keeps the panel from calling into them afterwards.
        ctx.on_unload([panel] { panel->OpenTransparentPicker = nullptr; });
    }

    // A background deleted with its bitmap leaves the cameras tree and the selection.
    CamTree *cams = ctx.part<CamTree>();
    // The cameras tree may be null and is tested at each call. The selection is cleared only when
    // both kind and handle match the deleted background, and the change is announced after both
    // fields are reset, so listeners never see half of it.
    commands.BackgroundDeleted = [cams, &doc](std::uint32_t background) {
        if (cams && cams->HasNode(kEntityBackground, background)) cams->RemoveNode(kEntityBackground, background);
        const SelectionState &s = doc.selection();
        if (s.CurrSelEntityType == kEntityBackground && s.CurrSelEntityHandle == background) {
            doc.edit_selection().CurrSelEntityType = kEntityNone;
            doc.edit_selection().CurrSelEntityHandle = 0;
            doc.selection_changed();
        }
    };

    // Filled after the other trees when a world comes and after an added world; the preview
    // stops and the tree keeps its roots alone when the world goes.
    ctx.keep(doc.events().world_loaded.subscribe([&tree] { tree.Populate(); }));
    ctx.keep(doc.events().entities_changed.subscribe([&tree] { tree.Populate(); }));
    // The timer stops before the picture and the nodes go, so no further frame is asked of a world
    // that is being dropped.
    ctx.keep(doc.events().world_dropped.subscribe([&tree] {
        trap_report("Form1", "UnloadWorld", [&] {
            tree.StopPreview();
            tree.ClearPreview();
            tree.Reset();
        });
    }));

    CommandRegistry &table = ctx.commands();
    table.add({"mnuTextureNew", 0, "", {}, [&commands] { commands.mnuTextureNew_Click(); }});
    table.add({"mnuTextureEdit", 0, "", {}, [&commands] { commands.mnuTextureEdit_Click(); }});
    table.add({"mnuTextureUpdate", 0, "", {}, [&commands] { commands.mnuTextureUpdate_Click(); }});
    table.add({"mnuTextureDelete", 0, "", {}, [&commands] { commands.mnuTextureDelete_Click(); }});
    // Detaches the widgets: no tick is left pending and the nodes no longer point to a tree view.
    ctx.on_unload([&tree, timer] {
        timer->stop();
        tree.nodes().set_view(nullptr);
    });
}

}  // namespace braxel
