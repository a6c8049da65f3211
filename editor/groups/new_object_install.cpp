#include "groups/new_object_install.h"

#include <random>

#include "groups/delete_records.h"
#include "groups/group_tree.h"
#include "groups/new_object_panel.h"
#include "host/editor_context.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"
#include "selection/selection_commands.h"
#include "viewports/viewports.h"

namespace braxel {

void SelectCreatedGroup::GroupCreated(std::uint32_t group, const std::string &) {
    // The node "Group<handle>" under the root (the top level) with the group's name, then its
    // subgroups' (a new primitive has none).
    if (tree_) tree_->AddGroupNode(group);
    SelectionState &s = doc_.edit_selection();
    s.SetPrevSelEntityToCurrSelEntity();
    s.CurrSelEntityType = kEntityGroup;
    s.CurrSelEntityHandle = group;
    // The follow-up refreshes the status bar too.
    select_.ThingsToDoOnSelectedEntityChange();
    doc_.repaint();
}

void install_new_object(EditorContext &ctx) {
    SelectionCommands *select = ctx.part<SelectionCommands>();
    WorkspaceTabs *tabs = ctx.part<WorkspaceTabs>();
    Viewports *views = ctx.part<Viewports>();
    if (!select || !tabs || !views) return;  // a window without viewports
    EditorDocument &doc = ctx.document();
    PrimitiveColours &colours = ctx.make<PrimitiveColours>(std::random_device{}());
    SelectCreatedGroup &sink = ctx.make<SelectCreatedGroup>(doc, *select, ctx.part<GroupTree>());
    PrimitiveBuilders &builders = ctx.make<PrimitiveBuilders>(doc.world(), colours, sink);
    NewObjectPanel &panel = ctx.make<NewObjectPanel>(builders, doc.undo(), ctx.status());
    // The creation's record keeps the new group and the selection change to it.
    panel.SetCreatedEntity = [](ActionUndoRedo &record, std::uint32_t group) {
        if (ActionCreate *create = record.object_as<ActionCreate>()) create->SetCreatedEntity(kEntityGroup, group);
    };
    panel.ShowPanel = [tabs] {
        if (tabs->Tab != 1) tabs->SelectTab(1);
        tabs->tabWorkspace_Click();
        tabs->ChooseObj(message(3));
    };
    MainFormView &view = ctx.view();
    panel.DispatchEvents = [&view] { view.dispatch_events_without_input(); };
    panel.FocusViewport = [views] { views->view().give_keyboard_focus(views->PicBoxFocused); };
    panel.cmbNewObjType_InitialSetup();
    panel.set_view(view.new_object_view());
    // The window's text pass subscribed before any install, so this refresh runs after it: the pass
    // refills the list without a choice and gives the labels the box's captions, then the panel
    // shows its own type, captions and values again.
    ctx.keep(doc.events().language_changed.subscribe([&panel] { panel.RefillTypes(); }));
    for (int item = 0; item < 6; ++item)
        ctx.commands().add({"mnuStdGroup(" + std::to_string(item) + ")", 255 + item, "", {},
                            [&panel, item] { panel.mnuStdGroup_Click(item); }});
    ctx.on_unload([&panel] { panel.set_view(nullptr); });
}

}  // namespace braxel
