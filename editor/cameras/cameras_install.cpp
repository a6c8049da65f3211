/*
 * Builds the cameras part inside an editor context: the tree, the camera and background panels,
 * the deletes and the menu, linked through one shared CamParts, then the track tools. It connects
 * them to document events, the selection commands, the overlays and the command table, so that
 * events fill or empty the tree and commands reach the menu. Parts of the editor that may be
 * absent are tested before use, and recording views replace missing widgets. The menu must exist
 * before the track tools are installed, because their callbacks use it. Unload handlers take back
 * hooks placed in other parts, such as the hidden-camera test.
 */
#include "cameras/cameras_install.h"

#include "cameras/bkg_frame.h"
#include "cameras/cam_deletes.h"
#include "cameras/cam_frame.h"
#include "cameras/cam_menu.h"
#include "cameras/cam_parts.h"
#include "cameras/cam_tree.h"
#include "cameras/cameras_view.h"
#include "cameras/custom_track.h"
#include "cameras/track_dialog.h"
#include "cameras/track_point_edits.h"
#include "cameras/track_points.h"
#include "errors/trail.h"
#include "gizmo/gizmo_install.h"
#include "gizmo/transform_world.h"
#include "groups/entity_kind_ops.h"
#include "groups/group_colour.h"
#include "groups/group_deletes.h"
#include "host/chase_opener.h"
#include "host/drawing_pens.h"
#include "host/editor_context.h"
#include "host/main_form_view.h"
#include "markers/scene_markers.h"
#include "overlays/selection_overlays.h"
#include "tools/key_shortcuts.h"
#include "tools/tool_commands.h"
#include "tools/tool_modes.h"
#include "viewports/viewports.h"

#include <vxplatform/gdi.h>
#include <vxplatform/messages.h>

#include "locale/locale_resources.h"

namespace braxel {

namespace {
constexpr int kCamerasTab = 2;

// The Select tool's track-point steps: selection by click and band, or insertion while the Insert
// toggle is pressed; both only in the point sub-mode of a selected track on the cameras tab.
class TrackSelectSteps : public TrackPointSteps {
public:
    TrackSelectSteps(TrackPoints &points, TrackPointEdits &edits, CustomTrack &custom)
        : points_(points), edits_(edits), custom_(custom) {}
    // Answers false while no custom track is being drawn; otherwise the release goes to the
    // drawing, whichever button it was, and the answer is true.
    bool custom_release(int button, float x, float y) override {
        if (!custom_.active()) return false;
        custom_.CreateCustomTrack(button, x, y);
        return true;
    }
    // While track points are being edited the answer is true for any button, but only button 1
    // acts: it inserts a point when Insert is pressed, and otherwise selects points by the band
    // and the keys. The first argument is not used.
    bool release(int, int button, const BandCorners &band, int keys) override {
        if (!points_.track_point_editing()) return false;
        if (button != 1) return true;
        if (edits_.InsertPressed) edits_.InsertTrackPt();
        else points_.SelectMultipleTrackPts(band, keys);
        return true;
    }
    // Asks only whether insertion is under way and passes the button on, so moves with and without
    // a press both reach the monitor.
    bool move(int button, float x, float y) override {
        if (!edits_.inserting()) return false;
        edits_.MonitorInsertTrackPoint(button, x, y);
        return true;
    }

private:
    TrackPoints &points_;
    TrackPointEdits &edits_;
    CustomTrack &custom_;
};

// The drawing pens of the tracks: the window's, or pens of their own for a window without them.
struct TrackPens {
    // Either borrows three handles from the window's table or creates pens of its own; `owned`
    // records which, and the destructor acts on it.
    explicit TrackPens(const DrawPenTable *table) {
        if (table) {
            white = (*table)[kPenWhite1], blue = (*table)[kPenBlue1], red = (*table)[kPenRed1];
            return;
        }
        owned = true;
        white = vxp::create_pen(vxp::make_colour(255, 255, 255), 1);
        blue = vxp::create_pen(vxp::make_colour(0, 0, 255), 1);
        red = vxp::create_pen(vxp::make_colour(255, 0, 0), 1);
    }
    ~TrackPens() {
        // Borrowed pens stay with the table; deleting them here would take them from the window's
        // other drawing.
        if (!owned) return;
        for (std::uint32_t pen : {white, blue, red}) vxp::delete_object(pen);
    }
    // A copy would delete the same pens a second time.
    TrackPens(const TrackPens &) = delete;
    TrackPens &operator=(const TrackPens &) = delete;
    bool owned = false;
    std::uint32_t white = 0, blue = 0, red = 0;
};

// Hands back the box's own answer, so the caller can tell No from Cancel.
int ask_clear_history() {
    vxp::box_request box;
    box.text = message(42);
    box.caption = app_locale().AppTitle;
    box.icon = vxp::box_icon::information;
    box.buttons = vxp::box_buttons::yes_no_cancel;
    return vxp::show_box(box);
}

// The tracks' overlay, the selection of their points with record 38, insertion and deletion.
void install_tracks(EditorContext &ctx, CamParts &parts) {
    EditorDocument &doc = ctx.document();
    ActionUndoRedo_Stack *history = doc.undo_stack();
    // Without an undo stack none of the track tools are made. TrackSteps and ResetTrackPoints then
    // stay as they were, and CamParts::reset_track_points does nothing while its function is
    // empty.
    if (!history) return;
    WorkspaceTabs &tabs = parts.tabs();
    // Sets up the items first, since show_combo copies them from the tabs to the view.
    tabs.cmbTrackPoint_InitialSetup();
    CamerasView *view = ctx.view().cameras_view();
    auto show_combo = [view, &tabs] {
        if (view) view->show_track_point_items(tabs.TrackPointItems, tabs.TrackPointText);
    };
    show_combo();
    // Made through the context and not as a local, because the points and the custom drawing keep
    // using the pen handles in later paints.
    TrackPens &pens = ctx.make<TrackPens>(ctx.part<DrawPenTable>());
    TrackPoints &points = ctx.make<TrackPoints>(doc.edit_selection(), tabs, *history, pens.white, pens.blue, pens.red);
    TrackPointEdits &edits = ctx.make<TrackPointEdits>(points, *history);
    edits.AskClearHistory = ask_clear_history;
    edits.RepaintAll = [&doc] { doc.repaint(); };
    if (ToolModes *tools = ctx.part<ToolModes>()) {
        edits.SetMousePtr = [tools](const std::string &name) { tools->picWinSetMousePtr(name); };
        edits.SetToolMode = [tools](int mode) { tools->SetToolMode(mode); };
    }
    // The factory binds each new record to these points, which is why the unload handler below
    // replaces it with an empty one.
    history->Records.add(kSelectTrkPtsCode, [&points] { return std::make_unique<ActionSelectTrkPts>(points); });
    // The track dialog and custom drawing.
    CamMenu &menu = *parts.menu;
    TrackDialog &dialog = ctx.make<TrackDialog>();
    dialog.NewTrackName = [&menu] { return menu.GetNewTrkName(); };
    // The follow-up runs after the track has its node and is the selected pair, so whatever reacts
    // to the selection finds the new track.
    dialog.Created = [&menu](std::uint32_t track) {
        menu.created(kEntityTrack, track);
        menu.follow_up();
    };
    CustomTrack &custom = ctx.make<CustomTrack>(dialog, *parts.menu, pens.white, pens.red);
    auto update_centre = [&points] { points.UpdateTrackCenter(); };
    // One function serves both ways of making a track, by the dialog and by drawing.
    dialog.TrackCreated = custom.UpdateTrackCenter = update_centre;
    custom.RepaintAll = [&doc] { doc.repaint(); };
    if (Viewports *views = parts.views) {
        dialog.WorldSize = [views] { return views->Env.WorldSize; };
        // Mode 0 is the same value that StartCustomTrack and mnuCustom set through SetToolMode.
        custom.SelectToolActive = [views] { return views->Env.ToolMode == 0; };
    }
    menu.ShowCreateTrackDialog = [view, &dialog] {
        // In a window without a view the request does nothing.
        if (view) view->open_track_dialog(dialog);
    };
    menu.CustomTrackMode = [&dialog] { return dialog.CustomMode; };
    ToolModes *tools = ctx.part<ToolModes>();
    if (tools) {
        custom.SetMousePtr = [tools](const std::string &name) { tools->picWinSetMousePtr(name); };
        menu.StartCustomTrack = [tools] {
            tools->picWinSetMousePtr("Cross hair");
            tools->SetToolMode(0);
        };
    }
    if (KeyShortcuts *keys = ctx.part<KeyShortcuts>()) {
        ToolCommands &c = keys->Commands;
        c.custom_track_mode = [&dialog] { return dialog.CustomMode; };
        c.ResetCustomTrk = [&custom] { custom.ResetCustomTrk(); };
        c.drop_custom_track_point = [&custom] { custom.DropLastPoint(); };
        // The three hooks refer to the dialog and the drawing by reference, so they are emptied
        // before a key could reach objects that are gone.
        ctx.on_unload([&c] { c.custom_track_mode = nullptr, c.ResetCustomTrk = nullptr, c.drop_custom_track_point = nullptr; });
    }
    // Create > Track: Circular makes eight points without the dialog, Custom starts laying one.
    CommandRegistry &table = ctx.commands();
    table.add({"mnuCircular", 0, "", {}, [&dialog, &tabs, &doc] {
                   trap_report("Form1", "mnuCircular_Click", [&] {
                       // The dialog is never shown: its load code sets the starting values and its
                       // OK code makes the track from them.
                       dialog.Form_Load();
                       dialog.cmdOk_Click();
                       tabs.SelectTab(kCamerasTab);
                       // The track panel is shown only if a track really ended up selected.
                       if (doc.selection().CurrSelEntityType == kEntityTrack) tabs.view().SetCamWorkspaceFrame(WorkspaceFrame::Track);
                   });
               }});
    table.add({"mnuCustom", 0, "", {}, [&dialog, &menu] {
                   trap_report("Form1", "mnuCustom_Click", [&] {
                       // The flag is raised before the tool is switched, so code that asks
                       // CustomTrackMode during the switch already gets true.
                       dialog.CustomMode = true;
                       if (menu.StartCustomTrack) menu.StartCustomTrack();
                   });
               }});
    // A world that goes ends the drawing: its points would become a track of the next world.
    ctx.keep(doc.events().world_dropped.subscribe([&custom] {
        if (custom.active()) custom.ResetCustomTrk();
    }));

    TrackSelectSteps &steps = ctx.make<TrackSelectSteps>(points, edits, custom);
    // A plain pointer in the selection commands; the unload handler sets it back to null.
    parts.select.TrackSteps = &steps;
    // The centre is taken last, after the point selection is emptied, so it does not rest on
    // points just dropped.
    parts.ResetTrackPoints = [&points, &edits] {
        points.ResetSelection();
        edits.ForgetPlace();
        points.UpdateTrackCenter();
    };
    if (Viewports *views = parts.views) {
        // The selected points are drawn after the track and so lie over it, with the custom track
        // on top. RenderDC is read at each paint and not captured, so a changed context is picked
        // up.
        ctx.keep(views->PaintOverlays.subscribe([&points, &custom, views](int index) {
            points.DrawTrack(index, views->RenderDC);
            points.DrawSelectedTrackPts(index, views->RenderDC);
            custom.DrawCustomTrk(index, views->RenderDC);
        }));
    }
    // The points belong to the track they were selected on, the insertion's place too.
    ctx.keep(doc.events().selection_changed.subscribe([&points, &edits] {
        if (points.selection().FollowSelectedTrack()) edits.ForgetPlace();
    }));
    ctx.keep(doc.events().language_changed.subscribe([&tabs, show_combo] {
        // The items are refilled in the new language before they are shown; show_combo alone would
        // repeat the old texts.
        tabs.cmbTrackPoint_Refill();
        show_combo();
    }));
    ctx.on_unload([&parts, history] {
        parts.select.TrackSteps = nullptr;
        history->Records.add(kSelectTrkPtsCode, nullptr);
    });
}

}  // namespace

void install_cameras(EditorContext &ctx) {
    SelectionCommands *select = ctx.part<SelectionCommands>();
    SceneMarkers *markers = ctx.part<SceneMarkers>();
    // The selection commands and the markers are required, so they must be made before this runs;
    // without either one nothing of the cameras part is installed.
    if (!select || !markers) return;
    EditorDocument &doc = ctx.document();
    CamerasView *view = ctx.view().cameras_view();
    // The viewports may be null, and code that uses them through the parts has to test for that.
    CamParts &parts = ctx.make<CamParts>(doc, *select, markers->CameraGrps, ctx.part<Viewports>());

    CamTree &tree = ctx.make<CamTree>(parts);
    parts.tree = &tree;
    // Attached before the Reset further down, so the roots are added with the view already in
    // place.
    if (view) tree.nodes().set_view(view->cam_tree_view());
    CamFrameView *cam_view = view ? view->cam_frame_view() : nullptr;
    // The panel holds a reference to its view, so a window without these widgets gets a recording
    // one in place of null. The background panel and the menu are treated the same way.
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
    // The panel and the menu share one chooser, which stays null when there is no view.
    if (view) bkg_frame.Chooser = menu.Chooser = view->bitmap_chooser();
    tree.PopupMenu = [&menu, view] {
        trap_report("Form1", "trwCamTrackBK_MouseUp", [&] {
            menu.mnuCamTrkBkMenu_HideObsoleteItems();
            if (view) view->popup_cam_menu();
        });
    };
    // Puts the three roots in place before any world is read.
    tree.Reset();

    if (ViewportGizmoSet *gizmo = ctx.part<ViewportGizmoSet>()) {
        // The transforms may be empty even when the gizmo set exists, so both are tested.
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
    // CamHidden and not IsCamHidden, because it is asked about any camera: one without a node,
    // such as one whose save flag is not 1, gets false here, where IsCamHidden raises.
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
            // Populate adds a marker for every camera in the engine, the old ones included. With 3
            // cameras and 2 added, the 3 markers go first and 5 are made; otherwise the first 3
            // would be added twice.
            cams.RemoveAll();
            tree.Populate();
        });
    }));
    ctx.keep(doc.events().world_dropped.subscribe([&tree, &parts] {
        trap_report("Form1", "trwCamTrackBK_Reset", [&] {
            tree.Reset();
            // The track whose panel may be showing goes with the world, so the panel is hidden and
            // the point selection emptied.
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
        // The cast takes the selection types 2, 3 and 5 as entity kinds, so the two sets of
        // numbers must stay equal.
        for (int type : {kEntityCamera, kEntityTrack, kEntityBackground})
            kinds->set(static_cast<EntityKind>(type), deletes.ops(type));
        ctx.on_unload([kinds] {
            for (int type : {kEntityTrack, kEntityBackground}) kinds->remove(static_cast<EntityKind>(type));
        });
    }
    if (GroupDeletes *group_deletes = ctx.part<GroupDeletes>()) {
        // The multiple delete runs the same code as the context menu's Delete, so both keep to the
        // same rules.
        group_deletes->CamTrkBkDelete = [&menu] { menu.mnuCamTrkBkMenuDelete_Click(); };
        ctx.on_unload([group_deletes] { group_deletes->CamTrkBkDelete = nullptr; });
    }


    // New on "TRACK": the track dialog, then custom drawing while its mode is on.
    install_tracks(ctx, parts);

    // The chase editor for the selected camera or group; its Apply makes a group dynamic through
    // the edit-group panel's Dynamic box.
    ChaseOpener &chase = ctx.make<ChaseOpener>();
    GroupColour *colour = ctx.part<GroupColour>();
    // The inner function is handed to the dialog for its Apply: it shows the Dynamic box as
    // checked, then runs that box's click code to change the group itself. The pointers are
    // captured by value because the dialog calls it after this function has returned.
    chase.EditChase = [view, &doc, colour, select] {
        if (!view) return;
        view->open_chase_dialog(doc.selection(), [colour, select] {
            select->show_dynamic_check(true);
            if (colour) colour->chkGrpDyn_Click(true);
        });
    };
    // Goes through the opener at each call and does not copy its function, so a later change of
    // chase.EditChase also reaches the camera panel.
    cam_frame.EditChase = [&chase] { chase.EditChase(); };
    ctx.on_unload([&cam_frame] { cam_frame.EditChase = nullptr; });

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
    // Detaches the tree from its widget, so later changes of the nodes no longer reach it.
    ctx.on_unload([&tree] { tree.nodes().set_view(nullptr); });
}

}  // namespace braxel
