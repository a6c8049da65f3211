#include "groups/group_replace.h"

#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "geometry/painters.h"
#include "groups/delete_records.h"
#include "groups/group_deletes.h"
#include "groups/group_tree.h"
#include "host/editor_document.h"
#include "host/multiple_selection.h"
#include "host/status_services.h"
#include "selection/selection_commands.h"

namespace braxel {

GroupReplace::GroupReplace(EditorDocument &doc, GroupDeletes &deletes)
    : CopyMadeOfTriangles([](std::uint32_t g) { return engine::group_copy_made_of_triangles(g); }),
      UseCard([](int use) { engine::use_3d_card(use); }),
      SetGroupToRender([](std::uint32_t g) { engine::set_group_to_render(g); }),
      doc_(doc),
      deletes_(deletes) {}

void GroupReplace::replace(std::uint32_t old, std::uint32_t made, const std::string &name) {
    GroupTree &tree = deletes_.tree();
    SelectionCommands &select = deletes_.selection();
    SelectionState &s = select.state();

    // The engine keeps names unique: the name given may come back changed.
    engine::group_set_name(made, name);
    // The node under the father's node (top level below the root group), with the image of the
    // copy's disabled flag (a hidden group's copy is hidden too), then the nodes of its sub-groups.
    tree.AddGroupNode(made);

    UndoRecord record = doc_.undo().Records.make(kActionReplaceGrp);
    if (ActionReplaceGrp *r = record->object_as<ActionReplaceGrp>()) {
        r->SetGrpThatWasReplaced(old, engine::group_father(old));
        r->SetGrpReplacedWith(made);
    }
    doc_.undo().Push(record);

    deletes_.FakeDeleteGroup(old);

    // The selection switches to the new group in place (no follow-up of a selection change).
    s.CurrSelEntityHandle = made;
    s.CurrentSelection.Reset();
    s.CurrentSelection.AddGrpHandles(made);
    select.selected_group_box().Initialize(made);
    deletes_.status().UpdateStatusBar();
    s.PrevSelEntityType = kEntityNone;
    s.SelPtsPolArray.clear();
    s.SelPtsArray.clear();
    s.SelPolsArray.clear();
    select.BuildWeldedPointsList(made);
    if (deletes_.RefreshGroupPanel) deletes_.RefreshGroupPanel();
}

void GroupReplace::cmdReducePols_Click() {
    trap_report("Form1", "cmdReducePols_Click", [&] {
        const SelectionState &s = doc_.selection();
        if (s.CurrSelEntityType != kEntityGroup) return;
        const std::uint32_t old = s.CurrSelEntityHandle;
        // The tree step is checked before anything changes.
        deletes_.require_node(old);

        // Whatever the dialog did with them, the card follows the toolbar and the whole world is
        // rendered again afterwards, also when the dialog failed: the whole engine world (0), as
        // before the dialog, since the scene markers lie beside the world's root group.
        auto set_back = [&] {
            if (UseCard) UseCard(CardButtonPressed && CardButtonPressed() ? 1 : 0);
            if (SetGroupToRender) SetGroupToRender(0);
        };
        try {
            SimplifiedGroup = dialog_->simplify(old);
        } catch (...) {
            SimplifiedGroup = 0;
            set_back();
            throw;
        }
        set_back();

        const std::uint32_t made = SimplifiedGroup;
        if (made == 0) return;
        // The first of the name, the name and 01, 02, ... that no group has; the old group still
        // holds the name itself.
        replace(old, made, deletes_.tree().GetNewGrpNameFrmGivenStr(engine::entity_name(old)));

        if (FocusViewport) FocusViewport();
        if (UpdateCameras) UpdateCameras();
    });
}

void GroupReplace::cmdTriangulate_Click() {
    trap_report("Form1", "cmdTriangulate_Click", [&] {
        const SelectionState &s = doc_.selection();
        if (s.CurrSelEntityType != kEntityGroup) return;
        const std::uint32_t old = s.CurrSelEntityHandle;
        deletes_.require_node(old);
        const std::string name = deletes_.tree().FindGroupNode(old)->text;

        // A copy the engine could not make leaves everything as it was.
        const std::uint32_t made = CopyMadeOfTriangles ? CopyMadeOfTriangles(old) : 0;
        if (made == 0) return;
        // The old group still holds the name: the engine gives the copy a unique form of it.
        replace(old, made, name);

        if (UpdateCameras) UpdateCameras();
    });
}

}  // namespace braxel
