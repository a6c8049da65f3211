/*
 * Builds the lights part of the editor in one pass and joins it to the parts already in the
 * context. The objects are made in the order of their needs: the tree first, then the menu and the
 * panel frame, then the hiding, which takes the tree by reference. After that come the callbacks
 * handed to other parts, the subscriptions to document events and the command table. Callbacks
 * placed in parts made elsewhere capture objects made here, so an unload step sets them back to
 * null or removes them. A widget the window lacks is replaced by a recording view, so the commands
 * run the same way without it.
 */
#include "lights/lights_install.h"

#include <vxplatform/clock.h>

#include "cameras/cam_tree.h"
#include "errors/trail.h"
#include "gizmo/gizmo_install.h"
#include "gizmo/transform_world.h"
#include "groups/entity_kind_ops.h"
#include "groups/group_deletes.h"
#include "groups/group_tree.h"
#include "host/editor_context.h"
#include "host/main_form_view.h"
#include "host/workspace_tabs.h"
#include "host/visibility_services.h"
#include "groups/group_colour.h"
#include "lights/atmosphere.h"
#include "lights/hide_records.h"
#include "lights/light_frame.h"
#include "lights/light_maps.h"
#include "lights/light_menu.h"
#include "lights/light_tree.h"
#include "lights/lights_view.h"
#include "lights/visibility.h"
#include "markers/scene_markers.h"
#include "overlays/selection_overlays.h"
#include "selection/selection_commands.h"
#include "tools/key_shortcuts.h"

namespace braxel {

namespace {
// Counted from zero: 5 is the sixth tab of the workspace.
constexpr int kLightsTab = 5;
}  // namespace

void install_lights(EditorContext &ctx) {
    SelectionCommands *select = ctx.part<SelectionCommands>();
    SceneMarkers *markers = ctx.part<SceneMarkers>();
    // Nothing has been made or registered yet, so leaving here leaves the context as it was.
    if (!select || !markers) return;
    EditorDocument &doc = ctx.document();
    LightsView *view = ctx.view().lights_view();

    LightTree &tree = ctx.make<LightTree>(doc, *select, markers->LightGrps);
    if (view) tree.nodes().set_view(view->light_tree_view());
    LightMenuView *menu_view = view ? view->light_menu_view() : nullptr;
    // The menu takes its view by reference and so needs one even in a window without lights
    // widgets.
    if (!menu_view) menu_view = &ctx.make<RecordingLightMenuView>();
    LightMenu &menu = ctx.make<LightMenu>(doc, *select, tree, *menu_view);
    tree.PopupMenu = [&menu, view] {
        trap_report("Form1", "trwLight_MouseUp", [&] {
            // The items must fit before the pop-up opens: the pop-up is modal and returns only
            // after the chosen command has run.
            menu.mnuLightMenu_HideObsoleteItems();
            if (view) view->popup_light_menu();
        });
    };
    // Puts the root in place now, so the tree has it before the first world is read.
    tree.Reset();

    LightFrameView *frame_view = view ? view->light_frame_view() : nullptr;
    if (!frame_view) frame_view = &ctx.make<RecordingLightFrameView>();
    LightFrame &frame = ctx.make<LightFrame>(doc, *select, markers->LightGrps, *frame_view);
    // The chooser is there only when the group colour part was installed earlier. The fog command
    // further down copies this same member, so it has to be set first.
    if (GroupColour *colour = ctx.part<GroupColour>()) frame.Chooser = colour->chooser();
    tree.FillPanel = [&frame](std::uint32_t l) {
        frame.Resize();
        frame.SetScrollBar();
        frame.SetParameters(l);
    };
    // The panel follows the selected light as the gizmo and the move records place it.
    if (ViewportGizmoSet *gizmo = ctx.part<ViewportGizmoSet>()) {
        if (TransformWorld *t = gizmo->Transforms.get()) {
            // The transforms outlive this callback's reference to the frame, which is why the
            // unload step clears it.
            t->LightMoved = [&frame](std::uint32_t l) { frame.LightMoved(l); };
            ctx.on_unload([t] { t->LightMoved = nullptr; });
        }
    }

    // Either tree may be null, and the hiding takes them as pointers for that reason.
    GroupTree *groups = ctx.part<GroupTree>();
    CamTree *cameras = ctx.part<CamTree>();
    Visibility &vis = ctx.make<Visibility>(doc, *select, *markers, tree, groups, cameras);
    register_hide_records(doc, vis);

    // Every part asks the hidden state of the trees' marks.
    VisibilityServices &services = ctx.make<VisibilityServices>();
    services.IsGrpHidden = [&vis](std::uint32_t g) { return vis.IsGrpHidden(g); };
    services.IsCamHidden = [&vis](std::uint32_t c) { return vis.IsCamHidden(c); };
    // This one raises for a light without a node, unlike the lambda below for the selection and
    // the overlays, which answers false.
    services.IsLightHidden = [&vis](std::uint32_t l) { return vis.IsLightHidden(l); };
    services.HideUnhideGroup = [&vis](std::uint32_t g, bool hide) { vis.HideUnhideGroup(g, hide); };
    services.HideUnhideCamera = [&vis](std::uint32_t c, bool hide) { vis.HideUnhideCamera(c, hide); };
    services.HideUnhideLight = [&vis](std::uint32_t l, bool hide) { vis.HideUnhideLight(l, hide); };
    services.AddLightNode = [&tree](std::uint32_t l) { tree.AddNode(l); };
    services.RemoveLightNode = [&tree](std::uint32_t l) { tree.RemoveNode(l); };
    // A pointer to the tree's own nodes, not a copy, so readers see later additions and removals.
    services.LightNodes = &tree.nodes();

    // Asks the form that answers false for a light without a node, such as one whose save flag is
    // not 1, so a mere question from the selection cannot raise.
    auto hidden = [&tree](std::uint32_t l) { return tree.LightHidden(l); };
    select->IsLightHidden = hidden;
    SelectionOverlays *overlays = ctx.part<SelectionOverlays>();
    if (overlays) overlays->IsLightHidden = hidden;
    // The selection and the overlays were made by other installs and hold a lambda that refers to
    // this tree. The overlays may be null, hence the second test.
    ctx.on_unload([select, overlays] {
        select->IsLightHidden = nullptr;
        if (overlays) overlays->IsLightHidden = nullptr;
    });

    // The tree is filled when the engine holds the next world and again after an added world (the
    // markers made again); it keeps its nodes while no world is loaded. Its bold node follows the
    // selection.
    ctx.keep(doc.events().world_read.subscribe([&tree] {
        trap_report("Form1", "LoadWorld", [&tree] { tree.Populate(); });
    }));
    ctx.keep(doc.events().entities_changed.subscribe([&tree] {
        trap_report("Form1", "RefreshAfterAdd", [&tree] { tree.Populate(); });
    }));
    ctx.keep(doc.events().selection_changed.subscribe([&tree, &frame, &doc] {
        trap_report("Form1", "ThingsToDoOnSelectedEntityChange", [&] {
            const SelectionState &s = doc.selection();
            // The panel is refilled only for a light. Another kind of selection leaves its
            // contents as they are.
            if (s.CurrSelEntityType == kEntityLight) {
                frame.Resize();
                frame.SetScrollBar();
                frame.SetParameters(s.CurrSelEntityHandle);
            }
            // Runs for every kind of selection, as the bold mark must also leave a light that is
            // no longer selected.
            tree.HighlightSelection();
        });
    }));

    // Records and the Delete command reach lights through the kinds' table.
    if (EntityKindTable *kinds = ctx.part<EntityKindTable>()) {
        // The entry refers to the menu made here, so it is taken out again on unload.
        kinds->set(kEntityLight, menu.ops());
        ctx.on_unload([kinds] { kinds->remove(kEntityLight); });
    }
    if (GroupDeletes *deletes = ctx.part<GroupDeletes>()) {
        deletes->LightDelete = [&menu] { menu.mnuLightMenuDelete_Click(); };
        ctx.on_unload([deletes] { deletes->LightDelete = nullptr; });
    }

    // The fog: Alt+A and the toolbar's atmosphere button.
    register_fog_record(doc);
    AtmosphereView *fog_view = view ? view->atmosphere_view() : nullptr;
    if (!fog_view) fog_view = &ctx.make<RecordingAtmosphereView>();
    AtmosphereCommand &fog = ctx.make<AtmosphereCommand>(doc, *fog_view);
    // Null or empty when no group colour part was found above, as it is a plain copy of the
    // frame's member.
    fog.Chooser = frame.Chooser;
    if (KeyShortcuts *keys = ctx.part<KeyShortcuts>()) {
        keys->Commands.AtmosphereDialog = [&fog] { fog.Show(); };
        ctx.on_unload([keys] { keys->Commands.AtmosphereDialog = nullptr; });
    }

    // Create > Light Maps.
    LightMapView *maps_view = view ? view->light_map_view() : nullptr;
    if (!maps_view) maps_view = &ctx.make<RecordingLightMapView>();
    LightMapCommand &maps = ctx.make<LightMapCommand>(doc, *markers, *maps_view);
    // The time source is handed in as a function, so the command itself does not depend on the
    // platform clock.
    maps.Clock = [] { return vxp::tick_count(); };

    CommandRegistry &table = ctx.commands();
    WorkspaceTabs &tabs = select->tabs();
    table.add({"mnuLightMenuNew", 0, "", {}, [&menu] { menu.mnuLightMenuNew_Click(); }});
    table.add({"mnuLightMenuDelete", 0, "", {}, [&menu] { menu.mnuLightMenuDelete_Click(); }});
    // Create > Light: the lights tab, then the light. Its menu, Create, follows the world.
    auto create = [&menu, &tabs](int kind, const char *handler) {
        // The kind and the handler name are captured by value, because the returned command runs
        // long after this call. The tab is selected before the light is made.
        return [&menu, &tabs, kind, handler] {
            trap_report("Form1", handler, [&] {
                tabs.SelectTab(kLightsTab);
                menu.CreateLight(kind);
            });
        };
    };
    table.add({"mnuOmnidirectional", 0, "", {}, create(kOmniLight, "mnuOmnidirectional_Click")});
    table.add({"mnuDirectional", 0, "", {}, create(kDirectionalLight, "mnuDirectional_Click")});
    table.add({"mnuLightMaps", 0, "", {}, [&maps] { maps.CreateLightMaps(); }});

    // Hiding and showing.
    auto world = ctx.needs_world();
    // F6 to F8 carry the world condition. The entries of the tree menus below carry none.
    table.add({"mnuHideSelected", 0, "F6", world, [&vis] { vis.mnuHideSelected_Click(); }});
    table.add({"mnuHideUnSelected", 0, "F7", world, [&vis] { vis.mnuHideUnSelected_Click(); }});
    table.add({"mnuUnhideAll", 0, "F8", world, [&vis] { vis.mnuUnhideAll_Click(); }});
    table.add({"mnuGroupMenuHide", 0, "", {}, [&vis] { vis.mnuGroupMenuHide_Click(); }});
    table.add({"mnuGroupMenuUnhide", 0, "", {}, [&vis] { vis.mnuGroupMenuUnhide_Click(); }});
    table.add({"mnuCamTrkBkMenuHide", 0, "", {}, [&vis] { vis.mnuCamTrkBkMenuHide_Click(); }});
    table.add({"mnuCamTrkBkMenuUnhide", 0, "", {}, [&vis] { vis.mnuCamTrkBkMenuUnhide_Click(); }});
    table.add({"mnuCamTrkBkMenuHideAll", 0, "", {}, [&vis] { vis.mnuCamTrkBkMenuHideAll_Click(); }});
    table.add({"mnuCamTrkBkMenuShowAll", 0, "", {}, [&vis] { vis.mnuCamTrkBkMenuShowAll_Click(); }});
    table.add({"mnuLightMenuHide", 0, "", {}, [&vis] { vis.mnuLightMenuHide_Click(); }});
    table.add({"mnuLightMenuUnhide", 0, "", {}, [&vis] { vis.mnuLightMenuUnhide_Click(); }});
    table.add({"mnuLightMenuHideAll", 0, "", {}, [&vis] { vis.mnuLightMenuHideAll_Click(); }});
    table.add({"mnuLightMenuShowAll", 0, "", {}, [&vis] { vis.mnuLightMenuShowAll_Click(); }});
    // The widget belongs to the window, so the tree lets go of it on unload.
    ctx.on_unload([&tree] { tree.nodes().set_view(nullptr); });
}

}  // namespace braxel
