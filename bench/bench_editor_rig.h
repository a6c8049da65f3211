#pragma once
// What the editor's tree and command benchmarks share: a document with its undo stack, the four
// viewports, the markers and overlays, and the selection, groups and cameras parts installed in a
// context, in a private scratch folder. A bench installs the parts of its own, then calls
// new_world().
#include <memory>

#include "bench_viewports.h"
#include "cameras/cameras_install.h"
#include "editor/support/fake_view.h"
#include "groups/group_edits_install.h"
#include "groups/groups_install.h"
#include "host/editor_context.h"
#include "host/status_services.h"
#include "locale/locale_resources.h"
#include "markers/scene_markers.h"
#include "overlays/selection_overlays.h"
#include "prefs/settings_store.h"
#include "selection/selection_install.h"
#include "undo/undo_commands.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace braxel {

struct NoHost : UndoCommandHost {
    void SetMousePtrToHourGlass(bool) override {}
    void UpdateCameras() override {}
    void SetCaption() override {}
};

struct EditorRig {
    EditorRig() {
        SetUserLCID(409);
        doc.make_undo_stack(20, menus);
        ctx.provide(views);
        ctx.provide(markers);
        ctx.provide(overlays);
        install_selection(ctx);
        install_groups(ctx);
        install_group_edits(ctx);
        install_cameras(ctx);
    }
    void new_world() {
        life = std::make_unique<WorldLife>(doc.world(), views, markers, view, status, doc.undo(), doc.events());
        life->NewWorld(true);
    }

    Scratch scratch;
    MemorySettingsStore store;
    test::FakeView view;
    EditorDocument doc;
    StatusServices status{view, doc.world()};
    BenchView vv;
    Viewports views{vv, doc.world()};
    SceneMarkers markers{views};
    NoMenus menus;
    bool box_mode = true;
    SelectionOverlays overlays{views, doc.world(), box_mode, 0, 0};
    EditorContext ctx{doc, view, store, status};
    std::unique_ptr<WorldLife> life;
};

}  // namespace braxel
