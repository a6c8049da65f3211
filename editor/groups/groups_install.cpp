/*
 * Makes the group tree and the group commands in the editor context and connects them to the
 * selection, the window, the document's events and the undo stack through callbacks. The tree is
 * made before the commands because they are constructed with it. Document events refill, empty or
 * highlight the tree, while the registered command ids lead from the menus to the commands. Hooks
 * placed in parts that are fetched here rather than made here are emptied again at unload.
 */
#include "groups/groups_install.h"

#include "errors/trail.h"
#include "groups/entity_kind_ops.h"
#include "groups/group_commands.h"
#include "groups/group_records.h"
#include "groups/group_tree.h"
#include "groups/groups_view.h"
#include "host/editor_context.h"
#include "selection/selection_commands.h"
#include "tools/key_shortcuts.h"

namespace braxel {

void install_groups(EditorContext &ctx) {
    EditorDocument &doc = ctx.document();
    GroupsView *view = ctx.view().groups_view();
    // A window without the groups' widgets: they are recorded.
    if (!view) view = &ctx.make<RecordingGroupsView>();
    EntityKindTable &kinds = ctx.make<EntityKindTable>();
    GroupTree &tree = ctx.make<GroupTree>(doc);
    // The recording view returns null here, so the tree has to work with no widget, as it also
    // does after unload.
    tree.nodes().set_view(view->group_tree_view());
    tree.NameBox = view;
    tree.CurrentTab = [view] { return view->workspace_tab(); };
    SelectionCommands *select = ctx.part<SelectionCommands>();
    GroupCommands &commands = ctx.make<GroupCommands>(doc, tree, *view, select, &ctx.commands());
    MainFormView &window = ctx.view();
    commands.SetPanelText = [&window](int panel, const std::string &text) { window.set_panel_text(panel, text); };
    tree.PopupGroupMenu = [view, &commands] {
        commands.mnuGroupMenu_HideObsoleteItems();
        view->popup_group_menu();
    };
    if (select) {
        // The links run both ways: the tree triggers the selection's follow-up, and the selection
        // asks the tree which groups are hidden and which lie at the top level.
        tree.SelectionFollowUp = [select] { select->ThingsToDoOnSelectedEntityChange(); };
        select->IsGrpHidden = [&tree](std::uint32_t g) { return tree.IsGrpHidden(g); };
        select->TreeTopLevelGroups = [&tree] { return tree.TopLevelGroups(); };
        // Both callbacks hold a reference to the tree, so they are emptied at unload rather than
        // left in a part made elsewhere.
        ctx.on_unload([select] {
            select->IsGrpHidden = nullptr;
            select->TreeTopLevelGroups = nullptr;
        });
    }
    // The tree is filled whole when a world comes and after an add, emptied when it goes; its
    // selected node and the Group menu follow the selection.
    auto populate = [&tree, &doc] {
        trap_report("Form1", "trwGroupView_Populate", [&] {
            tree.Populate();
            // A refill keeps the selected group's node highlighted.
            const SelectionState &s = doc.selection();
            // Populate has discarded the old nodes, so only the current entity needs marking;
            // there is no previous node to turn plain, as HighlightSelection would do.
            tree.HighlightNode(s.CurrSelEntityHandle, s.CurrSelEntityType);
        });
    };
    // The captures refer to the document and the tree, not to locals of this function, so the
    // handlers can run after it has returned.
    ctx.keep(doc.events().world_loaded.subscribe(populate));
    ctx.keep(doc.events().entities_changed.subscribe(populate));
    ctx.keep(doc.events().world_dropped.subscribe([&tree] {
        trap_report("Form1", "trwGroupView_Reset", [&tree] { tree.Reset(); });
    }));
    ctx.keep(doc.events().selection_changed.subscribe([&tree, &commands] {
        trap_report("Form1", "ThingsToDoOnSelectedEntityChange", [&] {
            tree.HighlightSelection();
            commands.mnuGroup_ShowOnlyRelavant();
        });
    }));

    // The group's entry of the kinds' table: its rename.
    EntityKindOps group_ops;
    // Only the rename entry is filled. The same table goes to register_group_records below.
    group_ops.rename = [&tree](std::uint32_t g, const std::string &name) { tree.RenameGroup(g, name); };
    kinds.set(kEntityGroup, std::move(group_ops));

    // The commands of the Group menu and of the group context menu; Delete runs the editor's delete.
    CommandRegistry &table = ctx.commands();
    auto add = [&table](const char *id, std::function<void()> run) { table.add({id, 0, "", {}, std::move(run)}); };
    add("mnuGroup", [&commands] { commands.mnuGroup_Click(); });
    add("mnuUngroup", [&commands] { commands.mnuUngroup_Click(); });
    add("mnuAttach", [&commands] { commands.mnuAttach_Click(); });
    add("mnuDetach", [&commands] { commands.mnuDetach_Click(); });
    add("mnuUngroupAll", [&commands] { commands.mnuUngroupAll_Click(); });
    // mnuGrpDelete and mnuGroupMenuDelete share one handler, so a change to it affects both.
    add("mnuGrpDelete", [&commands] { commands.mnuGroupMenuDelete_Click(); });
    add("mnuGroupMenuRemoveFrmGrp", [&commands] { commands.mnuGroupMenuRemoveFrmGrp_Click(); });
    add("mnuGroupMenuUngroup", [&commands] { commands.mnuGroupMenuUngroup_Click(); });
    add("mnuGroupMenuRemoveLight", [&commands] { commands.mnuGroupMenuRemoveLight_Click(); });
    add("mnuGroupMenuRemoveLightMaps", [&commands] { commands.mnuGroupMenuRemoveLightMaps_Click(); });
    add("mnuGroupMenuDelete", [&commands] { commands.mnuGroupMenuDelete_Click(); });
    // The toolbar's selection-list button and Alt+S open the selection window.
    if (KeyShortcuts *keys = ctx.part<KeyShortcuts>()) {
        keys->Commands.ShowSelectionWindow = [&commands] {
            trap_report("Form1", "ShowSelectionWindow", [&commands] { commands.ShowSelectionWindow(); });
        };
        ctx.on_unload([keys] { keys->Commands.ShowSelectionWindow = nullptr; });
    }

    if (ActionUndoRedo_Stack *undo = doc.undo_stack()) {
        register_group_records(undo->Records, doc, commands, tree, kinds);
        // The stack is asked for again at unload instead of keeping the pointer from above,
        // because undo_stack() can return null.
        ctx.on_unload([&doc] {
            if (ActionUndoRedo_Stack *u = doc.undo_stack()) unregister_group_records(u->Records);
        });
    }
    ctx.on_unload([&tree] { tree.nodes().set_view(nullptr); });
}

}  // namespace braxel
