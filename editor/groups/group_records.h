#pragma once
// Undo records of the group hierarchy and of names: groups given another father (14), groups put
// under a new group (15), a group dissolved (16), an entity renamed in its tree (27).
#include <cstdint>
#include <string>
#include <vector>

#include "groups/group_commands.h"
#include "selection/stored_handles.h"
#include "undo/undo_record.h"

namespace braxel {

class GroupTree;
class EntityKindTable;
class EditorDocument;

// The makers of codes 14, 15, 16 and 27; removed again by the second call.
void register_group_records(UndoRecordFactory &factory, EditorDocument &doc, GroupCommands &commands, GroupTree &tree,
                            const EntityKindTable &kinds);
void unregister_group_records(UndoRecordFactory &factory);

// Groups given another father: removed from their group to the top level (AttachDetach 1), or
// attached to the selected group (0). Undo gives them OldFatherGrp again, Redo NewFatherGrp; the
// group selected around the edit is selected after either.
class ActionChangeFatherGrp : public UndoAction {
public:
    ActionChangeFatherGrp(EditorDocument &doc, GroupCommands &commands) : doc_(doc), c_(commands) {}
    void SetParentGrps(std::uint32_t old_father, std::uint32_t new_father, std::int32_t attach_detach);
    void SetChildGrps(const std::vector<std::uint32_t> &children, std::int32_t total);
    void Undo() override { apply(OldFatherGrp); }
    void Redo() override { apply(NewFatherGrp); }

    StoredGroup OldFatherGrp, NewFatherGrp;
    std::vector<StoredGroup> ChildGroups;
    std::int32_t TotalChildGroups() const { return static_cast<std::int32_t>(ChildGroups.size()); }
    std::int32_t AttachDetach = 0;

private:
    void apply(StoredGroup &father);
    EditorDocument &doc_;
    GroupCommands &c_;
};

// Groups put under a new group. Undo dissolves that group (found by the handle last made) and
// gives each member back the father it had; Redo makes the group again over the members.
class ActionGroupTogather : public UndoAction {
public:
    ActionGroupTogather(EditorDocument &doc, GroupCommands &commands) : doc_(doc), c_(commands) {}
    // The groups of the multiple selection, with the fathers they have now.
    void SetChildGrpsToCurrGrpSelection();
    void SetNewFatherName(const std::string &name) { NewFatherName = name; }
    void Undo() override;
    void Redo() override;

    std::string NewFatherName;
    std::uint32_t NewFather = 0;  // the group last made
    std::vector<StoredGroup> ChildGroups, OldFathers;
    std::int32_t TotalChildGroups() const { return static_cast<std::int32_t>(ChildGroups.size()); }

private:
    EditorDocument &doc_;
    GroupCommands &c_;
};

// A group dissolved. Undo makes it again as it was (under its father, with its name, its own
// polygons, its children and its settings); Redo dissolves the group Undo made.
class ActionUnGroup : public UndoAction {
public:
    ActionUnGroup(EditorDocument &doc, GroupCommands &commands) : doc_(doc), c_(commands) {}
    void SetOldFatherName(const std::string &name) { OldFatherName = name; }
    void SetChildGrpsToCurrGrpSelection();
    void Undo() override;
    void Redo() override;

    std::string OldFatherName;
    std::vector<StoredGroup> ChildGroups;
    std::int32_t TotalChildGroups() const { return static_cast<std::int32_t>(ChildGroups.size()); }
    DissolvedGroup Dissolved;

private:
    EditorDocument &doc_;
    GroupCommands &c_;
};

// The entity renamed: a group or a polygon through the group tree, a camera, track, light or
// background through its kind's entry of the table. Undo applies PrevName, Redo NewName.
class ActionRenameEntity : public UndoAction {
public:
    ActionRenameEntity(GroupTree &tree, const EntityKindTable &kinds) : tree_(tree), kinds_(kinds) {}
    void SetEntityRenamed(int type, std::uint32_t handle);
    void SetPrevName(const std::string &name);
    void SetNewName(const std::string &name);
    void Undo() override { apply(PrevName, NewName); }
    void Redo() override { apply(NewName, PrevName); }

    int EntityType = 0;
    StoredGroup Entity;  // the handle; a group is found again by the name it has when applied
    std::string PrevName, NewName;

private:
    void apply(const std::string &name, const std::string &from);
    GroupTree &tree_;
    const EntityKindTable &kinds_;
};

}  // namespace braxel
