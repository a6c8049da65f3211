/*
 * Joins the group edits to the editor by filling hooks, tables and commands with lambdas over a
 * few long-lived parts. The installer first fetches the parts it depends on, then makes the
 * deletes, colour and replace objects in the context, and the lambdas refer to those same objects.
 * User commands reach them through the command registry, undo and redo through the record makers,
 * and other parts through the entity table and the added-world hook. What is hooked into the undo
 * stack and the world files is taken out again on unload.
 */
#include "groups/group_edits_install.h"

#include "engine/selection_calls.h"
#include "errors/trail.h"
#include "files/world_files.h"
#include "geometry/painters.h"
#include "groups/camera_deletes.h"
#include "groups/delete_records.h"
#include "groups/entity_kind_ops.h"
#include "groups/group_colour.h"
#include "groups/group_deletes.h"
#include "groups/group_edits_ui.h"
#include "groups/group_properties.h"
#include "groups/group_replace.h"
#include "groups/group_tree.h"
#include "host/chase_opener.h"
#include "host/editor_context.h"
#include "host/workspace_tabs.h"
#include "markers/scene_markers.h"
#include "selection/selection_commands.h"
#include "tools/render_toggles.h"
#include "viewports/viewports.h"

namespace braxel {

// The lambdas hold the tree, the selection and the document by reference, so the result must not
// outlive them. EditChase stays empty here, and open_properties fills it when a chase opener
// exists.
GroupPropertiesServices group_properties_services(EditorDocument &doc, GroupTree &tree, SelectionCommands &select,
                                                  ColourChooser *chooser) {
    GroupPropertiesServices services;
    services.GrpSetName = [&tree](std::uint32_t g, const std::string &name) { return tree.GrpSetName(g, name); };
    services.Chooser = chooser;
    services.InitializeSelGrpBndBox = [&select](std::uint32_t g) { select.selected_group_box().Initialize(g); };
    services.UpdateCameras = [&doc] { doc.repaint(); };
    services.SelectionFollowUp = [&select] { select.ThingsToDoOnSelectedEntityChange(); };
    return services;
}

namespace {

// Opens the properties dialog for the selected group (a single group only).
void open_properties(EditorContext &ctx, GroupTree &tree, SelectionCommands &select, GroupEditsUi *ui) {
    EditorDocument &doc = ctx.document();
    trap_report("Form1", "mnuProperties_Click", [&] {
        // Without dialogs, or with anything but a single group selected, the command ends quietly.
        // A multiple selection has its own kind and so stops here too.
        if (!ui || doc.selection().CurrSelEntityType != kEntityGroup) return;
        GroupPropertiesServices services = group_properties_services(doc, tree, select, ui);
        // Looked up at each opening, not at install, so a chase opener added later is still found.
        if (ChaseOpener *chase = ctx.part<ChaseOpener>()) services.EditChase = chase->EditChase;
        // The logic lives on this stack frame. That is enough because the dialog is modal:
        // show_group_properties returns only after it has closed.
        GroupProperties logic(doc, std::move(services));
        ui->show_group_properties(logic);
    });
}

}  // namespace

void install_group_edits(EditorContext &ctx) {
    GroupTree *tree = ctx.part<GroupTree>();
    EntityKindTable *kinds = ctx.part<EntityKindTable>();
    SelectionCommands *select = ctx.part<SelectionCommands>();
    WorkspaceTabs *tabs = ctx.part<WorkspaceTabs>();
    // All four parts are required. If one is absent nothing has been registered yet, so the editor
    // is left without these commands but not half installed.
    if (!tree || !kinds || !select || !tabs) return;
    EditorDocument &doc = ctx.document();
    GroupEditsUi *ui = ctx.view().group_edits_ui();
    GroupDeletes &deletes = ctx.make<GroupDeletes>(doc, *select, *tree, *kinds, ctx.status());

    // The group's entry of the kinds' table gets its deletes beside the rename it has; the scene
    // cameras get theirs until the cameras part brings its own.
    if (!kinds->find(kEntityGroup)) kinds->set(kEntityGroup, {});
    // The line above makes sure the entry exists, so the pointer can be followed. Assigning the
    // three members one by one keeps whatever else the entry already holds.
    EntityKindOps &group_ops = *kinds->edit(kEntityGroup);
    group_ops.fake_delete = [&deletes](std::uint32_t g) { deletes.FakeDeleteGroup(g); };
    group_ops.undelete = [&deletes](std::uint32_t g, std::uint32_t father) { deletes.UnDeleteGroup(g, father); };
    group_ops.delete_for_good = [&deletes](std::uint32_t g) { deletes.DeleteGroupPermanently(g); };
    if (SceneMarkers *markers = ctx.part<SceneMarkers>(); markers && !kinds->find(kEntityCamera))
        kinds->set(kEntityCamera, camera_kind_ops(markers->CameraGrps));

    GroupColour &colour = ctx.make<GroupColour>(doc, *select, ui, &tabs->view());
    SelectionView *selection_view = ctx.view().selection_view();
    // For records that change the selected group without the selection's follow-up. It does
    // nothing unless a group is selected, because each call below reads or shows a group's values.
    deletes.RefreshGroupPanel = [&doc, tabs, selection_view, &colour] {
        const SelectionState &s = doc.selection();
        if (s.CurrSelEntityType != kEntityGroup) return;
        tabs->frmEditGeom_SetGrpNameNColor();
        colour.FollowSelection();
        if (selection_view) selection_view->set_dynamic_check(engine::group_is_static(s.CurrSelEntityHandle) != 1);
    };
    ctx.keep(doc.events().selection_changed.subscribe([&colour] {
        trap_report("Form1", "frmEditGeom_SetGrpNameNColor", [&colour] { colour.FollowSelection(); });
    }));

    // An editor without an undo stack still gets every command below, only without these record
    // makers.
    if (ActionUndoRedo_Stack *undo = doc.undo_stack()) {
        register_delete_records(undo->Records, deletes);
        register_fill_records(undo->Records, colour.record_host());
        // The stack is asked for again at unload instead of keeping the pointer from install, so
        // one that is gone by then is skipped. The makers refer to objects made here and must not
        // stay behind them.
        ctx.on_unload([&doc] {
            if (ActionUndoRedo_Stack *u = doc.undo_stack()) {
                unregister_delete_records(*u);
                unregister_fill_records(u->Records);
            }
        });
    }

    // The group menus' Hide and Unhide items are the lights part's (it owns the hidden state).
    // Delete follows the world (its item is among the Edit menu's items that need one); the group
    // menus' items are shown and enabled by the group menu's own rule.
    // An added world's group is recorded as a creation.
    if (WorldFiles *files = ctx.part<WorldFiles>()) {
        files->RecordAddedGroup = [&doc](std::uint32_t group) {
            UndoRecord record = doc.undo().Records.make(kActionCreate);
            if (ActionCreate *create = record->object_as<ActionCreate>()) create->SetCreatedEntity(kEntityGroup, group);
            doc.undo().Push(record);
        };
        // The hook is cleared because its lambda refers to this document.
        ctx.on_unload([files] { files->RecordAddedGroup = nullptr; });
    }

    CommandRegistry &commands = ctx.commands();
    commands.add({"mnuDelete", 0, "Del", ctx.needs_world(), [&deletes] {
                      trap_report("Form1", "mnuDelete_Click", [&deletes] { deletes.DeleteSelected(); });
                  }});
    // Both menu items share one handler, which reports its own errors, so no trap is put around it
    // here.
    for (const char *id : {"mnuGrpDelete", "mnuGroupMenuDelete"})
        commands.add({id, 0, "", {}, [&deletes] { deletes.mnuGroupMenuDelete_Click(); }});
    for (const char *id : {"mnuProperties", "mnuGroupMenuProperties"})
        commands.add({id, 0, "", {}, [&ctx, tree, select, ui] { open_properties(ctx, *tree, *select, ui); }});
    commands.add({"cmdGrpClr", 0, "", ctx.needs_world(), [&colour] { colour.cmdGrpClr_Click(); }});

    // Reduce Polys and Triangulate replace the selected group by a new group made from it.
    GroupReplace &replace = ctx.make<GroupReplace>(doc, deletes);
    RenderTogglesView *toggles = ctx.view().toggles_view();
    // Without a toggles view the card button counts as not pressed.
    replace.CardButtonPressed = [toggles] { return toggles && toggles->tool_button("3D Card Toggle"); };
    Viewports *views = ctx.part<Viewports>();
    replace.FocusViewport = [views] {
        if (views) views->view().give_keyboard_focus(views->PicBoxFocused);
    };
    replace.UpdateCameras = [&doc] { doc.repaint(); };
    commands.add({"cmdReducePols", 0, "", ctx.needs_world(), [&replace] { replace.cmdReducePols_Click(); }});
    commands.add({"cmdTriangulate", 0, "", ctx.needs_world(), [&replace] { replace.cmdTriangulate_Click(); }});
}

}  // namespace braxel
