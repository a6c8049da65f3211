#include "cameras/cameras_install.h"

#include "cameras/bkg_frame.h"
#include "cameras/cam_deletes.h"
#include "cameras/cam_frame.h"
#include "cameras/cam_menu.h"
#include "cameras/cam_parts.h"
#include "cameras/cam_tree.h"
#include "cameras/cameras_view.h"
#include "errors/trail.h"
#include "gizmo/gizmo_install.h"
#include "gizmo/transform_world.h"
#include "groups/entity_kind_ops.h"
#include "groups/group_deletes.h"
#include "host/editor_context.h"
#include "host/main_form_view.h"
#include "markers/scene_markers.h"
#include "overlays/selection_overlays.h"
#include "tools/key_shortcuts.h"
#include "tools/tool_modes.h"
#include "viewports/viewports.h"

namespace braxel {

namespace {
constexpr int kCamerasTab = 2;
}  // namespace

void install_cameras(EditorContext &ctx) {
    SelectionCommands *select = ctx.part<SelectionCommands>();
    SceneMarkers *markers = ctx.part<SceneMarkers>();
    if (!select || !markers) return;
    EditorDocument &doc = ctx.document();
    CamerasView *view = ctx.view().cameras_view();
    CamParts &parts = ctx.make<CamParts>(doc, *select, markers->CameraGrps, ctx.part<Viewports>());

    CamTree &tree = ctx.make<CamTree>(parts);
    parts.tree = &tree;
    if (view) tree.nodes().set_view(view->cam_tree_view());
    CamFrameView *cam_view = view ? view->cam_frame_view() : nullptr;
    if (!cam_view) cam_view = &ctx.make<RecordingCamFrameView>();
    CamFrame &cam_frame = ctx.make<CamFrame>(parts, *cam_view);
    parts.cam_frame = &cam_frame;
    BkgFrameView *bkg_view = view ? view->bkg_frame_view() : nullptr;
    if (!bkg_view) bkg_view = &ctx.make<RecordingBkgFrameView>();
    BkgFrame &bkg_frame = ctx.make<BkgFrame>(parts, *bkg_view);
    parts.bkg_frame = &bkg_frame;
    CamDeletes &deletes = ctx.make<CamDeletes>(parts);
    parts.deletes = &deletes;
    CamMenuView *menu_view = view ? view->cam_menu_view() : nullptr;
    if (!menu_view) menu_view = &ctx.make<RecordingCamMenuView>();
    CamMenu &menu = ctx.make<CamMenu>(parts, *menu_view);
    parts.menu = &menu;
    if (view) bkg_frame.Chooser = menu.Chooser = view->bitmap_chooser();
    tree.PopupMenu = [&menu, view] {
        trap_report("Form1", "trwCamTrackBK_MouseUp", [&] {
            menu.mnuCamTrkBkMenu_HideObsoleteItems();
            if (view) view->popup_cam_menu();
        });
    };
    tree.Reset();

    // The selected track's points live with the transform tools.
    if (ViewportGizmoSet *gizmo = ctx.part<ViewportGizmoSet>()) {
        EditState &edit = gizmo->Sel;
        parts.ResetTrackPoints = [&edit] {
            edit.SelTrackPts.clear();
            UpdateTrackCenter(edit);
        };
        if (TransformWorld *t = gizmo->Transforms.get()) {
            t->FillCamPanelWhileTabShows = [&cam_frame] { cam_frame.FillWhileTabShows(); };
            ctx.on_unload([t] { t->FillCamPanelWhileTabShows = nullptr; });
        }
    }
    WorkspaceTabs &tabs = select->tabs();
    tabs.FillCamPanel = [&cam_frame] { cam_frame.SetCamWorkspaceFrame_Params(); };
    ctx.on_unload([&tabs] { tabs.FillCamPanel = nullptr; });

    // The hidden test of cameras reads the tree's image.
    auto hidden = [&tree](std::uint32_t c) { return tree.CamHidden(c); };
    select->IsCamHidden = hidden;
    SelectionOverlays *overlays = ctx.part<SelectionOverlays>();
    if (overlays) overlays->IsCamHidden = hidden;
    ctx.on_unload([select, overlays] {
        select->IsCamHidden = nullptr;
        if (overlays) overlays->IsCamHidden = nullptr;
    });

    // The tree is filled when the engine holds the next world (before the viewports' own cameras
    // exist) and again after an added world, emptied to its roots when the world goes; its bold
    // node follows the selection, and the camera panel is filled before the selection shows it.
    CameraGrp &cams = markers->CameraGrps;
    ctx.keep(doc.events().world_read.subscribe([&tree] {
        trap_report("Form1", "LoadWorld", [&tree] { tree.Populate(); });
    }));
    ctx.keep(doc.events().entities_changed.subscribe([&tree, &cams] {
        trap_report("Form1", "RefreshAfterAdd", [&] {
            cams.RemoveAll();
            tree.Populate();
        });
    }));
    ctx.keep(doc.events().world_dropped.subscribe([&tree, &parts] {
        trap_report("Form1", "trwCamTrackBK_Reset", [&] {
            tree.Reset();
            parts.panels().set_frame_visible(WorkspaceFrame::Track, false);
            parts.reset_track_points();
        });
    }));
    ctx.keep(doc.events().selection_changed.subscribe([&tree, &cam_frame, &doc] {
        trap_report("Form1", "ThingsToDoOnSelectedEntityChange", [&] {
            if (doc.selection().CurrSelEntityType == kEntityCamera) cam_frame.SetCamWorkspaceFrame_Params();
            tree.HighlightSelection();
        });
    }));

    // Records and the multiple delete reach the entities through the kinds' table.
    if (EntityKindTable *kinds = ctx.part<EntityKindTable>()) {
        for (int type : {kEntityCamera, kEntityTrack, kEntityBackground})
            kinds->set(static_cast<EntityKind>(type), deletes.ops(type));
        ctx.on_unload([kinds] {
            for (int type : {kEntityTrack, kEntityBackground}) kinds->remove(static_cast<EntityKind>(type));
        });
    }
    if (GroupDeletes *group_deletes = ctx.part<GroupDeletes>()) {
        group_deletes->CamTrkBkDelete = [&menu] { menu.mnuCamTrkBkMenuDelete_Click(); };
        ctx.on_unload([group_deletes] { group_deletes->CamTrkBkDelete = nullptr; });
    }

    // New on "TRACK": the track dialog, then custom drawing while its mode is on.
    if (KeyShortcuts *keys = ctx.part<KeyShortcuts>()) {
        menu.CustomTrackMode = [keys] { return keys->Commands.custom_track_mode && keys->Commands.custom_track_mode(); };
    }
    if (ToolModes *tools = ctx.part<ToolModes>()) {
        menu.StartCustomTrack = [tools] {
            tools->picWinSetMousePtr("Cross hair");
            tools->SetToolMode(0);
        };
    }

    CommandRegistry &table = ctx.commands();
    table.add({"mnuCamTrkBkMenuNew", 0, "", {}, [&menu] { menu.mnuCamTrkBkMenuNew_Click(); }});
    table.add({"mnuCamTrkBkMenuDelete", 0, "", {}, [&menu] { menu.mnuCamTrkBkMenuDelete_Click(); }});
    table.add({"mnuCamTrkBkMenuSaveCurrent", 0, "", {}, [&cam_frame] { cam_frame.mnuCamTrkBkMenuSaveCurrent_Click(); }});
    // Create > Camera: a new camera, then the cameras tab (which shows its panel, filled).
    // Its menu, Create, follows the world.
    table.add({"mnuCamera", 0, "", {}, [&menu, &tabs] {
                   trap_report("Form1", "mnuCamera_Click", [&] {
                       menu.CreateNewCam();
                       tabs.SelectTab(kCamerasTab);
                   });
               }});
    ctx.on_unload([&tree] { tree.nodes().set_view(nullptr); });
}

}  // namespace braxel
