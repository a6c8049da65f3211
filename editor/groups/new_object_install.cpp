#include "groups/new_object_install.h"

#include <random>

#include "groups/new_object_panel.h"
#include "host/editor_context.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"
#include "selection/selection_commands.h"
#include "viewports/viewports.h"

namespace braxel {

void SelectCreatedGroup::GroupCreated(std::uint32_t group, const std::string &name) {
    // LATER(group tree): a top-level node "Group<handle>" with the text `name` and the image
    // "Group", then the nodes of its subgroups (trwGroupView_PopulateRecursive).
    (void)name;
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
    SelectCreatedGroup &sink = ctx.make<SelectCreatedGroup>(doc, *select);
    PrimitiveBuilders &builders = ctx.make<PrimitiveBuilders>(doc.world(), colours, sink);
    NewObjectPanel &panel = ctx.make<NewObjectPanel>(builders, doc.undo(), ctx.status());
    // LATER(undo records): SetCreatedEntity gives the record of code 20 the new group (kind 1).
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
    ctx.keep(doc.events().language_changed.subscribe([&panel] { panel.RefillTypes(); }));
    for (int item = 0; item < 6; ++item)
        ctx.commands().add({"mnuStdGroup(" + std::to_string(item) + ")", 255 + item, "", {},
                            [&panel, item] { panel.mnuStdGroup_Click(item); }});
    ctx.on_unload([&panel] { panel.set_view(nullptr); });
}

}  // namespace braxel
