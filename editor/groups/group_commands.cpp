/*
 * Carries out menu-driven changes to the group hierarchy, keeping the engine's father links, the
 * tree's nodes and the document's selection in step. The click handlers gather user input and undo
 * records around inner operations that make no record themselves. Grouping, ungrouping, restoring
 * and changing fathers look up the tree nodes they need before the first engine change. They then
 * change the engine, rebuild the affected nodes, set the selection where it changes and run
 * follow_up. A change that ends up without a record is reported to the undo stack with
 * MarkUnrecordedChange.
 */
#include "groups/group_commands.h"

#include <algorithm>
#include <unordered_set>

#include <vxplatform/messages.h>

#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "groups/group_records.h"
#include "groups/group_tree.h"
#include "groups/groups_view.h"
#include "host/command_registry.h"
#include "host/editor_document.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"
#include "selection/selection_commands.h"

namespace braxel {

// mnuGroup_HideAll walks this list, so an item left out of it would keep whatever visibility it
// last had.
const char *const kGroupMenuItems[7] = {"mnuGroup",      "mnuUngroup",   "mnuAttach",    "mnuDetach",
                                        "mnuUngroupAll", "mnuGrpDelete", "mnuProperties"};
// mnuGroupMenu_HideObsoleteItems switches four of these by name: remove from group, ungroup, hide
// and unhide. It leaves the other four as they are.
const char *const kGroupContextItems[8] = {"mnuGroupMenuRemoveFrmGrp",    "mnuGroupMenuUngroup",
                                           "mnuGroupMenuRemoveLight",     "mnuGroupMenuRemoveLightMaps",
                                           "mnuGroupMenuDelete",          "mnuGroupMenuHide",
                                           "mnuGroupMenuUnhide",          "mnuGroupMenuProperties"};

namespace {
// Numbers passed to message(): the first gives the prompt for the new group's name, the second the
// question asked before flattening.
constexpr int kNewGroupPrompt = 41, kUngroupAllQuestion = 42;
}  // namespace

// The document, tree and view are held by reference and must outlive this object. select and
// commands may be null, and the methods that use them test for that.
GroupCommands::GroupCommands(EditorDocument &doc, GroupTree &tree, GroupsView &view, SelectionCommands *select,
                             const CommandRegistry *commands)
    : doc_(doc), tree_(tree), view_(view), select_(select), commands_(commands) {}

// The 0 lets callers test for "exactly one group" in a single check. A multiple selection gives 0
// even when it holds just one group.
std::uint32_t GroupCommands::selected_group() const {
    const SelectionState &s = doc_.selection();
    return s.CurrSelEntityType == kEntityGroup ? s.CurrSelEntityHandle : 0;
}

// Without SelectionCommands, only the document is told that the selection changed.
void GroupCommands::follow_up() {
    if (select_) select_->ThingsToDoOnSelectedEntityChange();
    else doc_.selection_changed();
}

// Without an undo stack the record is simply not kept.
void GroupCommands::push(const std::shared_ptr<ActionUndoRedo> &record) {
    if (ActionUndoRedo_Stack *undo = doc_.undo_stack()) undo->Push(record);
}

// Which items the Group menu offers.
void GroupCommands::mnuGroup_HideAll() {
    // The comparison gives true for mnuGrpDelete alone, so a single pass hides the other items and
    // leaves Delete showing.
    trap("Form1", "mnuGroup_HideAll", [&] {
        for (const char *item : kGroupMenuItems) view_.set_item_visible(item, std::string(item) == "mnuGrpDelete");
    });
}

// Begins from the state mnuGroup_HideAll leaves, so the code below mostly has to turn items on.
// The two early returns that disable mnuGrp are for selections the menu has nothing to offer.
void GroupCommands::mnuGroup_ShowOnlyRelavant() {
    trap("Form1", "mnuGroup_ShowOnlyRelavant", [&] {
        mnuGroup_HideAll();
        const SelectionState &s = doc_.selection();
        int type = s.CurrSelEntityType;
        if (type != kEntityGroup && type != kEntityMultiple) {
            view_.set_menu_enabled("mnuGrp", false);
            return;
        }
        view_.set_menu_enabled("mnuGrp", true);
        if (type == kEntityMultiple) {
            // A multiple selection can consist mainly of other entities. With no group or one
            // group in it there is nothing to put together.
            if (s.CurrentSelection.NumOfGrps <= 1) {
                view_.set_menu_enabled("mnuGrp", false);
                return;
            }
            view_.set_item_visible("mnuGroup", true);
            view_.set_item_visible("mnuAttach", false);
            // Delete has to be hidden here explicitly, because mnuGroup_HideAll leaves it visible.
            view_.set_item_visible("mnuGrpDelete", false);
            return;
        }
        std::uint32_t g = s.CurrSelEntityHandle;
        view_.set_item_visible("mnuProperties", true);
        // Ungrouping and attaching are offered when the engine reports an included group, so a
        // group holding only polygons gets neither item.
        if (engine::group_first_included(g) != 0) {
            view_.set_item_visible("mnuUngroup", true);
            view_.set_item_visible("mnuUngroupAll", true);
            view_.set_item_visible("mnuAttach", true);
        }
        // A group directly under the root has no father to be detached from;
        // mnuGroupMenuRemoveFrmGrp_Click returns early in the same case.
        if (engine::group_father(g) != doc_.root_group()) view_.set_item_visible("mnuDetach", true);
    });
}

// Hide and Unhide are set from one flag, so exactly one of them shows. When the selection is not a
// single group, the items keep the visibility they had.
void GroupCommands::mnuGroupMenu_HideObsoleteItems() {
    trap("Form1", "mnuGroupMenu_HideObsoleteItems", [&] {
        std::uint32_t g = selected_group();
        if (!g) return;
        bool hidden = tree_.IsGrpHidden(g);
        view_.set_item_visible("mnuGroupMenuUnhide", hidden);
        view_.set_item_visible("mnuGroupMenuHide", !hidden);
        view_.set_item_visible("mnuGroupMenuUngroup", engine::group_first_included(g) != 0);
        view_.set_item_visible("mnuGroupMenuRemoveFrmGrp", engine::group_father(g) != doc_.root_group());
    });
}

// Grouping.
std::uint32_t GroupCommands::GroupSelectedUnderNewGrp(std::string &name) {
    return trap("Form1", "GroupSelectedUnderNewGrp", [&]() -> std::uint32_t {
        if (name.empty()) return 0;
        SelectionState &s = doc_.edit_selection();
        // A copy, because the selection is reset further down while the list is still needed.
        std::vector<std::uint32_t> members = s.CurrentSelection.Groups();
        // The results are not used: the lookups fail on a member without a node while engine, tree
        // and selection are still untouched.
        for (std::uint32_t m : members) tree_.nodes().at(group_key(m));
        s.ClearPointsAndPolygons();
        s.SelPtsPolArray.clear();
        name = tree_.GetNewGrpNameFrmGivenStr(name);
        std::uint32_t root = doc_.root_group();
        std::uint32_t made = engine::group_create(name);
        engine::group_set_father(made, root);
        // The centre is taken as the selection state holds it. Nothing here computes it, so
        // ComputeSelObjsAvgCenter has to have run for the current selection.
        double centre[3] = {s.SelObjsAvgCenter[0], s.SelObjsAvgCenter[1], s.SelObjsAvgCenter[2]};
        engine::group_set_rotate_reference_point(made, centre);
        // Read back from the engine so that the node and the caller get the name actually stored,
        // which may differ from what the user typed.
        name = engine::entity_name(made);
        tree_.nodes().add(std::string(), group_key(made), name, kGroupImage);
        // A member inside another member stays under it.
        std::unordered_set<std::uint32_t> chosen(members.begin(), members.end());
        // Climbs from the member's father towards the root, looking for another chosen group. With
        // groups 5 and 8 chosen and 8 lying under 6, which lies under 5, the climb from 8 meets 6
        // and then 5, so only 5 is moved and 8 travels with it.
        auto inside_another = [&](std::uint32_t m) {
            for (std::uint32_t f = engine::group_father(m); f && f != root; f = engine::group_father(f))
                if (chosen.count(f)) return true;
            return false;
        };
        // The list is completed before any father changes, so each climb sees the hierarchy as the
        // user selected it.
        std::vector<std::uint32_t> moved;
        for (std::uint32_t m : members)
            if (!inside_another(m)) moved.push_back(m);
        for (std::uint32_t m : moved) {
            engine::group_set_father(m, made);
            // The old node goes here; PopulateRecursive fills in the nodes below the new group
            // once all the moves are done.
            tree_.RemoveGroupNode(m);
        }
        tree_.PopulateRecursive(made);
        s.CurrSelEntityType = kEntityGroup;
        s.CurrSelEntityHandle = made;
        // The selection must list the new group alone, so the former members are dropped before it
        // is added.
        s.CurrentSelection.Reset();
        s.CurrentSelection.AddGrpHandles(made);
        follow_up();
        if (SetPanelText) SetPanelText(2, std::to_string(engine::number_of_polygons(made)));
        doc_.repaint();
        return made;
    });
}

// The record is prepared first but pushed last, so a cancelled prompt or a failed grouping leaves
// nothing on the undo stack.
void GroupCommands::mnuGroup_Click() {
    trap_report("Form1", "mnuGroup_Click", [&] {
        ActionUndoRedo_Stack *undo = doc_.undo_stack();
        UndoRecord record = undo ? undo->Records.make(kActionGroupGrps) : nullptr;
        auto *grouping = record ? record->object_as<ActionGroupTogather>() : nullptr;
        // Must come before the grouping, while the selection still lists the groups to be moved;
        // afterwards it holds only the new group.
        if (grouping) grouping->SetChildGrpsToCurrGrpSelection();
        std::string answer = trim_blanks(view_.input_box(message(kNewGroupPrompt) + " "));
        // Cancelling, an empty answer and an answer of blanks alone all end here with nothing
        // changed.
        if (answer.empty()) return;
        std::uint32_t made = GroupSelectedUnderNewGrp(answer);
        if (!made) return;
        if (grouping) {
            grouping->SetNewFatherName(engine::entity_name(made));
            grouping->NewFather = made;
            push(record);
        } else if (undo) {
            // The grouping went through but there is no usable record to take it back.
            undo->MarkUnrecordedChange();
        }
    });
}

// Ungrouping.
DissolvedGroup GroupCommands::VornixGrpUngroup(std::uint32_t group) {
    // Everything needed to rebuild the group is read before the first change, because the group
    // and its father links are gone at the end. This part touches neither the tree nor the
    // selection; SelectedGrpUngroup looks after those.
    return trap("Form1", "VornixGrpUngroup", [&] {
        DissolvedGroup d;
        d.group = group;
        d.name = engine::entity_name(group);
        std::uint32_t father = engine::group_father(group);
        d.father = store_group(father);
        d.disabled = engine::group_is_disabled(group) == 1;
        d.is_static = engine::group_is_static(group) == 1;
        engine::group_rotate_reference_point(group, d.reference);
        // The children are collected first, so no father changes while the engine's group list is
        // being walked. Only direct children match; deeper groups keep their own fathers.
        std::vector<std::uint32_t> children;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            if (engine::group_father(g) == group) children.push_back(g);
        // The owner test keeps only polygons belonging directly to this group. A child group's
        // polygons stay with the child.
        for (std::uint32_t p = engine::group_first_polygon(group); p; p = engine::group_next_polygon(group, p))
            if (engine::polygon_group(p) == group) d.polygons.push_back(p);
        for (std::uint32_t c : children) {
            d.children.push_back(store_group(c));
            engine::group_set_father(c, father);
        }
        for (std::uint32_t p : d.polygons) engine::polygon_set_group(p, father);
        // Must come last: members still inside the group at this point would be deleted with it.
        engine::group_delete_members(group);
        return d;
    });
}

DissolvedGroup GroupCommands::SelectedGrpUngroup() {
    return trap("Form1", "SelectedGrpUngroup", [&] {
        SelectionState &s = doc_.edit_selection();
        std::uint32_t g = s.CurrSelEntityHandle;
        // Both lookups serve as checks: the group's node and, if it has one, its parent node must
        // exist before anything is changed.
        const TreeNode &node = tree_.nodes().at(group_key(g));
        if (!node.parent.empty()) tree_.nodes().at(node.parent);
        // The tree's order has to be read now, since the group's node is removed below.
        std::vector<std::uint32_t> order = tree_.ChildGroups(g);
        s.CurrentSelection.Reset();
        DissolvedGroup d = VornixGrpUngroup(g);
        // The children in the tree's order, any the tree did not show after them.
        std::vector<StoredGroup> children;
        auto has = [](const std::vector<StoredGroup> &list, std::uint32_t h) {
            return std::any_of(list.begin(), list.end(), [h](const StoredGroup &x) { return x.handle == h; });
        };
        // For example, if the engine yields children 5, 7 and 9 while the tree showed 9 and 5,
        // this loop gives 9, 5 and the next one appends 7. The order kept in the result is then 9,
        // 5, 7.
        for (std::uint32_t c : order)
            if (has(d.children, c)) children.push_back(store_group(c));
        for (const StoredGroup &c : d.children)
            if (!has(children, c.handle)) children.push_back(c);
        d.children = children;
        tree_.RemoveGroupNode(g);
        // Each child gets its new node only after the engine has moved it to the father and the
        // old group's node is gone.
        for (const StoredGroup &c : children) {
            tree_.AddGroupNode(c.handle);
            s.CurrentSelection.AddGrpHandles(c.handle);
        }
        // A single child still counts as a multiple selection, while a group that held only
        // polygons leaves nothing selected.
        s.CurrSelEntityType = children.empty() ? kEntityNone : kEntityMultiple;
        // The previously selected entity would be the group just destroyed, so none is noted.
        s.PrevSelEntityType = kEntityNone;
        follow_up();
        tree_.nodes().select(std::string());
        if (select_) select_->tabs().tabWorkspace_ResetGroupsTabToNewObj();
        doc_.repaint();
        return d;
    });
}

std::uint32_t GroupCommands::RestoreDissolved(DissolvedGroup &d) {
    return trap("Form1", "RestoreDissolved", [&] {
        std::uint32_t root = doc_.root_group();
        // The root is recognised by its handle. Any other father is looked up again through
        // live_group, and if it can no longer be found the group is restored under the root.
        std::uint32_t father = d.father.handle == root ? root : live_group(d.father);
        if (!father) father = root;
        if (father != root) tree_.nodes().at(group_key(father));
        std::vector<std::uint32_t> children;
        // Children that no longer exist are skipped. The node of each remaining one is checked
        // before group_create, so a missing node fails the call without leaving a half-built group
        // in the engine.
        for (const StoredGroup &c : d.children)
            if (std::uint32_t h = live_group(c)) {
                tree_.nodes().at(group_key(h));
                children.push_back(h);
            }
        std::uint32_t made = engine::group_create(d.name);
        engine::group_set_father(made, father);
        engine::group_set_rotate_reference_point(made, d.reference);
        if (d.is_static) engine::group_set_static(made);
        else engine::group_set_dynamic(made);
        // Polygons deleted in the meantime are passed over.
        for (std::uint32_t p : d.polygons)
            if (engine::is_polygon(p)) engine::polygon_set_group(p, made);
        // The children's old nodes are removed as they move; the restored group's node is added
        // after the whole family is linked in the engine.
        for (std::uint32_t c : children) {
            engine::group_set_father(c, made);
            tree_.RemoveGroupNode(c);
        }
        if (d.disabled) engine::group_disable(made, 1);
        tree_.AddGroupNode(made);
        // The group comes back as a newly created one, so the handles and the name in d are
        // refreshed. A later undo or redo working from d then refers to what exists now.
        d.group = made;
        d.name = engine::entity_name(made);
        d.father = store_group(father);
        d.children.clear();
        for (std::uint32_t c : children) d.children.push_back(store_group(c));
        SelectionState &s = doc_.edit_selection();
        // Has to precede the assignments below, which overwrite the current entity.
        s.SetPrevSelEntityToCurrSelEntity();
        s.CurrSelEntityType = kEntityGroup;
        s.CurrSelEntityHandle = made;
        s.CurrentSelection.Reset();
        s.CurrentSelection.AddGrpHandles(made);
        follow_up();
        doc_.repaint();
        return made;
    });
}

void GroupCommands::mnuGroupMenuUngroup_Click() {
    trap_report("Form1", "mnuGroupMenuUngroup_Click", [&] {
        if (!selected_group()) return;
        ActionUndoRedo_Stack *undo = doc_.undo_stack();
        // The record exists before the ungrouping but is filled afterwards: by then the selection
        // lists the freed children, which SetChildGrpsToCurrGrpSelection is to take.
        UndoRecord record = undo ? undo->Records.make(kActionUngroup) : nullptr;
        DissolvedGroup d = SelectedGrpUngroup();
        if (auto *ungroup = record ? record->object_as<ActionUnGroup>() : nullptr) {
            ungroup->SetOldFatherName(d.name);
            ungroup->SetChildGrpsToCurrGrpSelection();
            ungroup->Dissolved = d;
            push(record);
        } else if (undo) {
            undo->MarkUnrecordedChange();
        }
    });
}

// Dissolves the selected group, then repeats this for each child that itself includes groups. Say
// 1 holds 2 and 3, and 2 holds 4: 1 is dissolved, then 2, while 3 and 4 survive as groups beside
// each other under 1's former father.
void GroupCommands::UnGroupAll() {
    trap("Form1", "UnGroupAll", [&] {
        SelectionState &s = doc_.edit_selection();
        // Noted before the ungrouping, which removes the node these children are listed under.
        std::vector<std::uint32_t> noted = tree_.ChildGroups(s.CurrSelEntityHandle);
        SelectedGrpUngroup();
        for (std::uint32_t c : noted) {
            // A group with no groups inside is the end of a branch and is kept with its polygons.
            if (engine::group_first_included(c) == 0) continue;
            // SelectedGrpUngroup works on the current selection, so the child has to be made
            // current before the recursion.
            s.CurrSelEntityType = kEntityGroup;
            s.CurrSelEntityHandle = c;
            UnGroupAll();
        }
    });
}

void GroupCommands::mnuUngroupAll_Click() {
    trap_report("Form1", "mnuUngroupAll_Click", [&] {
        if (!selected_group()) return;
        vxp::box_request box;
        box.text = message(kUngroupAllQuestion);
        box.caption = app_locale().AppTitle;
        box.icon = vxp::box_icon::information;
        box.buttons = vxp::box_buttons::yes_no_cancel;
        // No, Cancel and closing the box otherwise all leave the world and the undo stack as they
        // were.
        if (vxp::show_box(box) != vxp::box_yes) return;
        ActionUndoRedo_Stack *undo = doc_.undo_stack();
        // Flattening makes no record and destroys groups whose handles earlier records can hold,
        // so the stack is reset before the first group is dissolved.
        if (undo) undo->Reset();
        SelectionState &s = doc_.edit_selection();
        try {
            UnGroupAll();
        } catch (...) {
            // Some levels may already be dissolved when the error comes, so the change is marked
            // here too and the selection is cleared before the error goes on.
            if (undo) undo->MarkUnrecordedChange();
            s.PrevSelEntityType = kEntityNone;
            s.CurrSelEntityType = kEntityNone;
            throw;
        }
        // The hierarchy changed with no record to take it back.
        if (undo) undo->MarkUnrecordedChange();
        s.PrevSelEntityType = kEntityNone;
        s.CurrSelEntityType = kEntityNone;
    });
}

// Fathers.
void GroupCommands::SetFathers(const std::vector<std::uint32_t> &groups, std::uint32_t father) {
    trap("Form1", "SetFathers", [&] {
        std::uint32_t root = doc_.root_group();
        // All nodes are checked before the first father changes, so a missing one cannot leave the
        // list half moved. The root is exempt, as groups under it stand at the tree's top level.
        if (father != root) tree_.nodes().at(group_key(father));
        for (std::uint32_t g : groups) tree_.nodes().at(group_key(g));
        for (std::uint32_t g : groups) {
            if (engine::group_set_father(g, father) != 0) continue;  // refused: a father below the group
            // AddGroupNode receives only the group's handle, so the engine's father must already
            // be the new one when the node is replaced.
            tree_.RemoveGroupNode(g);
            tree_.AddGroupNode(g);
        }
    });
}

void GroupCommands::mnuGroupMenuRemoveFrmGrp_Click() {
    trap_report("Form1", "mnuGroupMenuRemoveFrmGrp_Click", [&] {
        std::uint32_t g = selected_group();
        if (!g) return;
        std::uint32_t root = doc_.root_group();
        // Read before SetFathers changes it, because the undo record needs it.
        std::uint32_t old_father = engine::group_father(g);
        if (old_father == root) return;
        SetFathers({g}, root);
        // SetFathers replaced the group's node, so the tree's own selection has to be put on the
        // new one.
        tree_.nodes().select(group_key(g));
        tree_.HighlightSelection();
        ActionUndoRedo_Stack *undo = doc_.undo_stack();
        if (!undo) return;
        UndoRecord record = undo->Records.make(kActionChngFatherGrp);
        if (auto *change = record->object_as<ActionChangeFatherGrp>()) {
            change->SetParentGrps(old_father, root, 1);
            change->SetChildGrps({g}, 1);
            push(record);
        } else {
            undo->MarkUnrecordedChange();
        }
    });
}

// Lighting removals: no record; the world is marked changed.
void GroupCommands::mnuGroupMenuRemoveLight_Click() {
    trap_report("Form1", "mnuGroupMenuRemoveLight_Click", [&] {
        std::uint32_t g = selected_group();
        if (!g) return;
        engine::group_remove_light(g);
        if (ActionUndoRedo_Stack *undo = doc_.undo_stack()) undo->MarkUnrecordedChange();
        doc_.repaint();
    });
}

void GroupCommands::mnuGroupMenuRemoveLightMaps_Click() {
    trap_report("Form1", "mnuGroupMenuRemoveLightMaps_Click", [&] {
        std::uint32_t g = selected_group();
        if (!g) return;
        // Unlike the walk in VornixGrpUngroup there is no owner test, so each polygon the engine
        // yields for this group loses its second bitmap.
        for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p))
            engine::polygon_set_second_bitmap(p, 0);
        if (ActionUndoRedo_Stack *undo = doc_.undo_stack()) undo->MarkUnrecordedChange();
        doc_.repaint();
    });
}

void GroupCommands::mnuGroupMenuDelete_Click() {
    // Does nothing without a single selected group or without a registry. There is no trap here,
    // so an error that leaves the command reaches the caller.
    if (selected_group() && commands_) commands_->run("mnuDelete");
}

void GroupCommands::ComputeSelObjsAvgCenter() {
    // Without SelectionCommands the stored centre stays as it was.
    if (select_) select_->ComputeSelObjsAvgCenter();
}

// The selection window.
void GroupCommands::mnuAttach_Click() {
    trap_report("Form1", "mnuAttach_Click", [&] {
        if (!selected_group()) return;
        // Only groups can be picked, and the user cannot switch the kinds. This handler just opens
        // the window; no father is changed here.
        SelectionWindowRequest request;
        request.groups = true;
        request.cameras = request.lights = false;
        request.kinds_locked = true;
        request.action = 2;
        request.multiple_select_mode = 0;
        view_.open_selection_window(request);
    });
}

void GroupCommands::ShowSelectionWindow() {
    trap("Form1", "ShowSelectionWindow", [&] {
        if (!doc_.world_loaded()) return;
        SelectionWindowRequest request;
        request.kinds_locked = false;
        request.action = 1;
        request.multiple_select_mode = 2;
        view_.open_selection_window(request);
        // Runs once open_selection_window has returned, whatever was picked.
        follow_up();
    });
}

}  // namespace braxel
