/*
 * Replays edits of the group tree and of names for undo and redo. Handles can go stale when a
 * group is destroyed and made again, so each record looks its groups up through live_group by
 * handle and name, and skips those it cannot find. The hierarchy records then set the selection,
 * because the group commands they call work on what is selected, and they store any new handle or
 * name for the next step in the other direction.
 */
#include "groups/group_records.h"

#include "engine/selection_calls.h"
#include "groups/entity_kind_ops.h"
#include "groups/group_tree.h"
#include "host/editor_document.h"
#include "host/entity_kind.h"
#include "engine/world_calls.h"

namespace braxel {

void ActionRenameEntity::SetEntityRenamed(int type, std::uint32_t handle) {
    EntityType = type;
    // The name stays empty here, as apply supplies the one the group should have at that moment.
    Entity = {handle, {}};
}
void ActionRenameEntity::SetPrevName(const std::string &name) { PrevName = trim_blanks(name); }
void ActionRenameEntity::SetNewName(const std::string &name) { NewName = trim_blanks(name); }

void ActionRenameEntity::apply(const std::string &name, const std::string &from) {
    switch (EntityType) {
    case kEntityGroup: {
        // The group that had the other name, should it have been made again since.
        std::uint32_t g = live_group({Entity.handle, from});
        if (!g) return;
        // The handle found is kept, so the next undo or redo starts from the group that exists
        // now.
        Entity.handle = g;
        tree_.RenameGroup(g, name);
        break;
    }
    case kEntityPolygon:
        // A polygon is known by its handle alone; one that no longer exists is passed over.
        if (engine::is_polygon(Entity.handle)) tree_.RenamePolygon(Entity.handle, name);
        break;
    default:
        // A kind without an entry, or whose entry has no rename, is left unchanged.
        if (const EntityKindOps *ops = kinds_.find(EntityType); ops && ops->rename) ops->rename(Entity.handle, name);
        break;
    }
}

}  // namespace braxel

namespace braxel {

namespace {
// Groups not found are dropped, so the result can be shorter than the input and its indexes do not
// match the stored list. Use it only where the pairing with another list does not matter.
std::vector<std::uint32_t> live_groups(const std::vector<StoredGroup> &groups) {
    std::vector<std::uint32_t> out;
    for (const StoredGroup &g : groups)
        if (std::uint32_t h = live_group(g)) out.push_back(h);
    return out;
}
}  // namespace

// The makers hold these four objects by reference, so unregister_group_records must run before any
// of them goes.
void register_group_records(UndoRecordFactory &factory, EditorDocument &doc, GroupCommands &commands, GroupTree &tree,
                            const EntityKindTable &kinds) {
    factory.add(kActionChngFatherGrp, [&doc, &commands] { return std::make_unique<ActionChangeFatherGrp>(doc, commands); });
    factory.add(kActionGroupGrps, [&doc, &commands] { return std::make_unique<ActionGroupTogather>(doc, commands); });
    factory.add(kActionUngroup, [&doc, &commands] { return std::make_unique<ActionUnGroup>(doc, commands); });
    factory.add(kActionRenameEntity, [&tree, &kinds] { return std::make_unique<ActionRenameEntity>(tree, kinds); });
}

void unregister_group_records(UndoRecordFactory &factory) {
    for (ActionCode code : {kActionChngFatherGrp, kActionGroupGrps, kActionUngroup, kActionRenameEntity})
        factory.add(code, {});
}

// Fathers.
void ActionChangeFatherGrp::SetParentGrps(std::uint32_t old_father, std::uint32_t new_father, std::int32_t attach_detach) {
    OldFatherGrp = store_group(old_father);
    NewFatherGrp = store_group(new_father);
    AttachDetach = attach_detach;
}

void ActionChangeFatherGrp::SetChildGrps(const std::vector<std::uint32_t> &children, std::int32_t total) {
    ChildGroups.clear();
    // Ends at the smaller of total and the vector's size, so a total that is too large reads
    // nothing past the end.
    for (std::int32_t i = 0; i < total && i < static_cast<std::int32_t>(children.size()); ++i)
        ChildGroups.push_back(store_group(children[static_cast<std::size_t>(i)]));
}

void ActionChangeFatherGrp::apply(StoredGroup &father) {
    std::uint32_t root = doc_.root_group();
    // The root is recognised by its handle and is not looked up by name like other groups.
    std::uint32_t f = father.handle == root ? root : live_group(father);
    if (!f) return;
    father = store_group(f);
    std::vector<std::uint32_t> children = live_groups(ChildGroups);
    c_.SetFathers(children, f);
    // Stored again after the move, so that the record holds the children as they are now.
    for (StoredGroup &c : ChildGroups) c = store_group(live_group(c));
    // A detach selects the first child still found, an attach the new father. The direction makes
    // no difference: undoing an attach also selects NewFatherGrp, not the old father.
    std::uint32_t selected = AttachDetach ? (children.empty() ? 0 : children.front())
                                          : (NewFatherGrp.handle == root ? root : live_group(NewFatherGrp));
    if (!selected) return;
    SelectionState &s = doc_.edit_selection();
    s.SetPrevSelEntityToCurrSelEntity();
    s.CurrSelEntityType = kEntityGroup;
    s.CurrSelEntityHandle = selected;
    c_.follow_up();
    // The selected group's node may be new: it is the tree's selected, bold node again.
    c_.tree().HighlightNode(selected, kEntityGroup);
}

// Grouping.
void ActionGroupTogather::SetChildGrpsToCurrGrpSelection() {
    ChildGroups.clear();
    OldFathers.clear();
    // Both lists grow together, so ChildGroups[i] had the father OldFathers[i]. This must run
    // before the grouping, because afterwards group_father would give the new group.
    for (std::uint32_t g : doc_.selection().CurrentSelection.Groups()) {
        ChildGroups.push_back(store_group(g));
        OldFathers.push_back(store_group(engine::group_father(g)));
    }
}

void ActionGroupTogather::Undo() {
    std::uint32_t g = live_group({NewFather, NewFatherName});
    if (!g) return;
    SelectionState &s = doc_.edit_selection();
    // SelectedGrpUngroup works on the selected group, so the group to dissolve is selected first.
    s.CurrSelEntityType = kEntityGroup;
    s.CurrSelEntityHandle = g;
    c_.SelectedGrpUngroup();
    // Each member goes back under the father it had.
    std::uint32_t root = doc_.root_group();
    for (std::size_t i = 0; i < ChildGroups.size(); ++i) {
        std::uint32_t m = live_group(ChildGroups[i]);
        std::uint32_t f = OldFathers[i].handle == root ? root : live_group(OldFathers[i]);
        // Skips a member or father that no longer exists, and a member the ungrouping has already
        // put in the right place.
        if (!m || !f || engine::group_father(m) == f) continue;
        c_.SetFathers({m}, f);
    }
    s.CurrentSelection.Reset();
    for (std::uint32_t m : live_groups(ChildGroups)) s.CurrentSelection.AddGrpHandles(m);
    // If no member could be found there is nothing to select, and an empty multiple selection is
    // avoided.
    s.CurrSelEntityType = s.CurrentSelection.NumOfGrps ? kEntityMultiple : kEntityNone;
    s.PrevSelEntityType = kEntityNone;
    c_.follow_up();
}

void ActionGroupTogather::Redo() {
    SelectionState &s = doc_.edit_selection();
    s.CurrSelEntityType = kEntityMultiple;
    s.CurrentSelection.Reset();
    for (std::uint32_t m : live_groups(ChildGroups)) s.CurrentSelection.AddGrpHandles(m);
    // The centre is computed from the selection just filled, so it has to follow the loop and come
    // before the grouping.
    c_.ComputeSelObjsAvgCenter();
    std::string name = NewFatherName;
    // The group made again has a new handle and perhaps another name. Both are kept, since the
    // next Undo finds the group by them.
    NewFather = c_.GroupSelectedUnderNewGrp(name);
    NewFatherName = name;
}

// Ungrouping.
void ActionUnGroup::SetChildGrpsToCurrGrpSelection() {
    ChildGroups.clear();
    for (std::uint32_t g : doc_.selection().CurrentSelection.Groups()) ChildGroups.push_back(store_group(g));
}

void ActionUnGroup::Undo() {
    c_.RestoreDissolved(Dissolved);
    // Read after the restore, so that it is the name held in Dissolved once the group is back.
    OldFatherName = Dissolved.name;
}

void ActionUnGroup::Redo() {
    std::uint32_t g = live_group({Dissolved.group, Dissolved.name});
    if (!g) return;
    SelectionState &s = doc_.edit_selection();
    s.SetPrevSelEntityToCurrSelEntity();
    s.CurrSelEntityType = kEntityGroup;
    s.CurrSelEntityHandle = g;
    // The fresh description replaces the old one, because the next Undo must rebuild the group as
    // it was just before this ungrouping.
    Dissolved = c_.SelectedGrpUngroup();
    // Reads the multiple selection as the ungrouping leaves it, so it cannot be moved before that
    // call.
    SetChildGrpsToCurrGrpSelection();
}

}  // namespace braxel
