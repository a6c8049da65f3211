#pragma once
// Undo records of the group hierarchy and of names: groups given another father (14), groups put
// under a new group (15), a group dissolved (16), an entity renamed in its tree (27).
#include <cstdint>
#include <string>
#include <vector>

#include "selection/stored_handles.h"
#include "undo/undo_record.h"

namespace braxel {

class GroupTree;
class GroupCommands;
class EntityKindTable;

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
