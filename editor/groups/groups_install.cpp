#include "groups/groups_install.h"

#include "errors/trail.h"
#include "groups/entity_kind_ops.h"
#include "groups/group_records.h"
#include "groups/group_tree.h"
#include "groups/groups_view.h"
#include "host/editor_context.h"
#include "selection/selection_commands.h"

namespace braxel {

namespace {
class NullGroupsView : public RecordingGroupsView {};
}  // namespace

void install_groups(EditorContext &ctx) {
    EditorDocument &doc = ctx.document();
    GroupsView *view = ctx.view().groups_view();
    if (!view) view = &ctx.make<NullGroupsView>();
    EntityKindTable &kinds = ctx.make<EntityKindTable>();
    GroupTree &tree = ctx.make<GroupTree>(doc);
    tree.nodes().set_view(view->group_tree_view());
    tree.NameBox = view;
    tree.CurrentTab = [view] { return view->workspace_tab(); };
    tree.PopupGroupMenu = [view] { view->popup_group_menu(); };
    if (SelectionCommands *select = ctx.part<SelectionCommands>()) {
        tree.SelectionFollowUp = [select] { select->ThingsToDoOnSelectedEntityChange(); };
        select->IsGrpHidden = [&tree](std::uint32_t g) { return tree.IsGrpHidden(g); };
        select->TreeTopLevelGroups = [&tree] { return tree.TopLevelGroups(); };
        ctx.on_unload([select] {
            select->IsGrpHidden = nullptr;
            select->TreeTopLevelGroups = nullptr;
        });
    }
    // The tree is filled whole when a world comes and after an add, emptied when it goes, and its
    // selected node follows the selection.
    auto populate = [&tree] { trap_report("Form1", "trwGroupView_Populate", [&tree] { tree.Populate(); }); };
    ctx.keep(doc.events().world_loaded.subscribe(populate));
    ctx.keep(doc.events().entities_changed.subscribe(populate));
    ctx.keep(doc.events().world_dropped.subscribe([&tree] {
        trap_report("Form1", "trwGroupView_Reset", [&tree] { tree.Reset(); });
    }));
    ctx.keep(doc.events().selection_changed.subscribe([&tree] {
        trap_report("Form1", "ThingsToDoOnSelectedEntityChange", [&tree] { tree.HighlightSelection(); });
    }));

    // The group's entry of the kinds' table: its rename.
    EntityKindOps group_ops;
    group_ops.rename = [&tree](std::uint32_t g, const std::string &name) { tree.RenameGroup(g, name); };
    kinds.set(kEntityGroup, std::move(group_ops));

    if (ActionUndoRedo_Stack *undo = doc.undo_stack()) {
        undo->Records.add(kActionRenameEntity, [&tree, &kinds] { return std::make_unique<ActionRenameEntity>(tree, kinds); });
        ctx.on_unload([&doc] {
            if (ActionUndoRedo_Stack *u = doc.undo_stack()) u->Records.add(kActionRenameEntity, {});
        });
    }
    ctx.on_unload([&tree] { tree.nodes().set_view(nullptr); });
}

}  // namespace braxel
