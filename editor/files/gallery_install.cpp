/*
 * Builds the model gallery and its drops from parts already in the context, and registers the
 * gallery's menu commands. Without a gallery view, the world files or the life cycle it returns
 * null and registers nothing. Viewports, recent files and workspace tabs may be missing: the rest
 * is still installed, but without viewports there is no Add command.
 */
#include "files/gallery_install.h"

#include "errors/trail.h"
#include "files/gallery_add.h"
#include "files/gallery_drops.h"
#include "files/model_gallery.h"
#include "files/world_files.h"
#include "files/world_life_cycle.h"
#include "host/editor_context.h"
#include "host/recent_files.h"
#include "host/workspace_tabs.h"
#include "support/program_folder.h"
#include "viewports/viewports.h"

namespace braxel {

ModelGallery *install_gallery(EditorContext &ctx) {
    ModelGalleryView *view = ctx.view().gallery_view();
    WorldFiles *files = ctx.part<WorldFiles>();
    WorldLifeCycle *life = ctx.part<WorldLifeCycle>();
    if (!view || !files || !life) return nullptr;
    ModelGallery &gallery = ctx.make<ModelGallery>(gallery_root(program_folder()), *view);
    // Attached before the first fill below, so that the nodes have their tree when they are added.
    gallery.nodes().set_view(view->tree_view());
    // Detaches the nodes from the window's tree at the unload, so that later changes to them do
    // not go to it.
    ctx.on_unload([&gallery] { gallery.nodes().set_view(nullptr); });
    trap("Form1", "trwModel_InitialSetup", [&] { gallery.RefreshGalleryTree(); });
    // The last two parts may be null; GalleryDrops tests them before use.
    GalleryDrops &drops = ctx.make<GalleryDrops>(ctx.document(), gallery, *view, *files, *life, ctx.part<Viewports>(),
                                                 ctx.part<MostRecentUsedFiles>());
    if (WorkspaceTabs *tabs = ctx.part<WorkspaceTabs>()) drops.CurrentTab = [tabs] { return tabs->Tab; };
    CommandRegistry &commands = ctx.commands();
    if (Viewports *views = ctx.part<Viewports>()) {
        GalleryAdd &add = ctx.make<GalleryAdd>(ctx.document(), gallery, *view, *files, *views);
        MainFormView &window = ctx.view();
        // Add calls this after storing a model, before it refreshes the tree.
        add.DispatchEvents = [&window] { window.dispatch_events_without_input(); };
        commands.add({"mnuModelGalleryAdd", 314, "", {}, [&add] { add.mnuModelGalleryAdd_Click(); }});
    }
    commands.add({"mnuModelGalleryAddFolder", 315, "", {}, [&gallery] { gallery.mnuModelGalleryAddFolder_Click(); }});
    commands.add({"mnuModelGalleryDeleteFolder", 316, "", {}, [&gallery] { gallery.mnuModelGalleryDeleteFolder_Click(); }});
    commands.add({"mnuModelGalleryRemove", 317, "", {}, [&gallery] { gallery.mnuModelGalleryRemove_Click(); }});
    return &gallery;
}

}  // namespace braxel
