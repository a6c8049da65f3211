/*
 * Deletes groups and cameras in two stages so that a delete can be undone. A fake delete takes a
 * group out of the hierarchy, disables it and removes its node, but keeps it alive in the engine
 * under the same handle. Undeleting reverses those steps, and permanent deletion destroys a group
 * only while it is still in that state. DeleteGroup and DeleteMultiple push the undo record; the
 * other methods make none. Cameras are handled through callbacks from the kinds table, and a
 * callback that is not set is skipped.
 */
#include "groups/group_deletes.h"

#include "engine/selection_calls.h"
#include "errors/run_error.h"
#include "errors/trail.h"
#include "groups/delete_records.h"
#include "groups/entity_kind_ops.h"
#include "groups/group_tree.h"
#include "host/editor_document.h"
#include "host/keyed_tree.h"
#include "host/status_services.h"
#include "selection/selection_commands.h"

namespace braxel {

GroupDeletes::GroupDeletes(EditorDocument &doc, SelectionCommands &select, GroupTree &tree, EntityKindTable &kinds,
                           StatusServices &status)
    : doc_(doc), select_(select), tree_(tree), kinds_(kinds), status_(status) {}

// Called ahead of engine changes, so that a missing node stops an operation before the world and
// the tree can disagree.
void GroupDeletes::require_node(std::uint32_t group) const {
    if (!tree_.HasGroupNode(group))
        raise_error(err::element_not_found, "Element not found: the group tree has no node \"" + group_key(group) + "\"");
}

// --- One group --------------------------------------------------------------------------------------

void GroupDeletes::FakeDeleteGroup(std::uint32_t group) {
    trap("Form1", "FakeDeleteGroup", [&] {
        require_node(group);
        // Father 0 is not the root group: it means out of the world. Together with the disabled
        // flag it forms the state DeleteGroupPermanently looks for.
        engine::group_set_father(group, 0);
        engine::group_disable(group, 1);
        tree_.RemoveGroupNode(group);
        tree_.nodes().select("");
    });
}

// The group must still be alive and have no node, and its father must be the root or have a node.
// All of this is checked before the engine is touched.
void GroupDeletes::UnDeleteGroup(std::uint32_t group, std::uint32_t father) {
    trap("Form1", "UnDeleteGroup", [&] {
        if (!engine::is_group(group)) raise_error(err::invalid_call, "The deleted group no longer exists");
        if (tree_.HasGroupNode(group))
            raise_error(err::duplicate_key, "Key is not unique in collection: \"" + group_key(group) + "\"");
        if (father != doc_.root_group()) require_node(father);
        // The father is set before AddGroupNode, which is given only the group's handle.
        engine::group_set_father(group, father);
        engine::group_disable(group, 0);
        tree_.AddGroupNode(group);
    });
}

void GroupDeletes::DeleteGroupPermanently(std::uint32_t group) {
    // Handle 0, a group already destroyed and a group brought back by UnDeleteGroup are all passed
    // over without an error.
    trap("Form1", "DeleteGroupPermanently", [&] {
        // Only a group that still stands deleted: alive, out of the world and disabled.
        if (group && engine::is_group(group) && engine::group_father(group) == 0 && engine::group_is_disabled(group) == 1)
            engine::group_delete_members(group);
    });
}

void GroupDeletes::DeleteGroup(std::uint32_t group) {
    trap("Form1", "DeleteGroup", [&] {
        // Checked here as well as in FakeDeleteGroup, so that a group without a node does not
        // leave a record on the stack.
        require_node(group);
        UndoRecord record = doc_.undo().Records.make(kActionDelete);
        // The record must be given the group before the fake delete, which sets its father to 0.
        if (ActionDelete *d = record->object_as<ActionDelete>()) d->SetDeletedEntity(kEntityGroup, group);
        doc_.undo().Push(record);
        FakeDeleteGroup(group);
    });
}

// --- Several entities -------------------------------------------------------------------------------

void GroupDeletes::leave_selection_empty() {
    SelectionState &s = select_.state();
    // The former entity is noted as the previous one before the current one is cleared, and the
    // follow-up runs only when the state is complete.
    s.SetPrevSelEntityToCurrSelEntity();
    s.CurrSelEntityType = kEntityNone;
    s.CurrentSelection.Reset();
    select_.ThingsToDoOnSelectedEntityChange();
    doc_.repaint();
}

void GroupDeletes::FakeDeleteMultiple(const std::vector<std::uint32_t> &groups, const std::vector<std::uint32_t> &cameras) {
    trap("Form1", "FakeDeleteMultiple", [&] {
        // A separate pass, so that a missing node is found before the first group is taken out.
        for (std::uint32_t g : groups) require_node(g);
        for (std::uint32_t g : groups) FakeDeleteGroup(g);
        if (const EntityKindOps *ops = kinds_.find(kEntityCamera); ops && ops->fake_delete)
            for (std::uint32_t c : cameras) ops->fake_delete(c);
        leave_selection_empty();
    });
}

void GroupDeletes::UnDeleteMultiple(const std::vector<std::uint32_t> &groups, const std::vector<std::uint32_t> &fathers,
                                    const std::vector<std::uint32_t> &cameras) {
    trap("Form1", "UnDeleteMultiple", [&] {
        // Every tree step is checked first: a father has its node, or comes back earlier in the list.
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (tree_.HasGroupNode(groups[i]))
                raise_error(err::duplicate_key, "Key is not unique in collection: \"" + group_key(groups[i]) + "\"");
            // Groups and fathers are matched by position; a group beyond the end of fathers gets
            // 0.
            std::uint32_t father = i < fathers.size() ? fathers[i] : 0;
            bool earlier = false;
            // Take groups 5 and 8 with fathers root and 5. Group 5 has no node yet when 8 is
            // checked, but it stands earlier in the list and so is accepted as the father.
            for (std::size_t j = 0; j < i; ++j) earlier = earlier || groups[j] == father;
            if (father != doc_.root_group() && !earlier) require_node(father);
        }
        // Must keep the list's order, since restoring a father creates the node its children are
        // then checked against.
        for (std::size_t i = 0; i < groups.size(); ++i) UnDeleteGroup(groups[i], i < fathers.size() ? fathers[i] : 0);
        if (const EntityKindOps *ops = kinds_.find(kEntityCamera); ops && ops->undelete)
            for (std::uint32_t c : cameras) ops->undelete(c, 0);
        leave_selection_empty();
    });
}

void GroupDeletes::DeleteMultiplePermanently(const std::vector<std::uint32_t> &groups,
                                             const std::vector<std::uint32_t> &cameras) {
    // The still-deleted test for groups is in DeleteGroupPermanently; for cameras the decision is
    // left to the callback. Neither the selection nor the tree is touched.
    trap("Form1", "DeleteMultiplePermanently", [&] {
        for (std::uint32_t g : groups) DeleteGroupPermanently(g);
        if (const EntityKindOps *ops = kinds_.find(kEntityCamera); ops && ops->delete_for_good)
            for (std::uint32_t c : cameras) ops->delete_for_good(c);
    });
}

void GroupDeletes::DeleteMultiple() {
    trap("Form1", "DeleteMultiple", [&] {
        SelectionState &s = select_.state();
        // Copies: the fake delete empties the selection it is given.
        std::vector<std::uint32_t> groups = s.CurrentSelection.Groups(), cameras = s.CurrentSelection.Cameras();
        // Comes before the push, so a group without a node leaves no record behind.
        for (std::uint32_t g : groups) require_node(g);
        UndoRecord record = doc_.undo().Records.make(kActionDelete);
        // The record reads the current entity now, because FakeDeleteMultiple ends by emptying the
        // selection.
        if (ActionDelete *d = record->object_as<ActionDelete>()) d->SetDeletedEntity(s.CurrSelEntityType, s.CurrSelEntityHandle);
        doc_.undo().Push(record);
        FakeDeleteMultiple(groups, cameras);
    });
}

}  // namespace braxel
