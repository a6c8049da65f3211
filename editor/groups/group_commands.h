#pragma once
// The commands of the Group menu and of the group context menu: grouping the selected groups under
// a new group, ungrouping (one level, or a whole hierarchy), removing a group from its father,
// attaching groups chosen by name, the lighting removals, and which items each menu shows for the
// selection. Every command checks the tree before it calls the engine: a group without a node
// fails the command whole, reported and unrecorded.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "selection/stored_handles.h"

namespace braxel {

class EditorDocument;
class GroupTree;
class GroupsView;
class CommandRegistry;
class SelectionCommands;
class ActionUndoRedo;

// What a dissolved group was, so that it can be made again as it was.
struct DissolvedGroup {
    std::uint32_t group = 0;  // the handle it had
    std::string name;
    StoredGroup father;
    std::vector<StoredGroup> children;  // its child groups, in the tree's order
    std::vector<std::uint32_t> polygons;  // its own polygons, given to the father
    bool disabled = false, is_static = true;
    double reference[3] = {0, 0, 0};
};

class GroupCommands {
public:
    GroupCommands(EditorDocument &doc, GroupTree &tree, GroupsView &view, SelectionCommands *select,
                  const CommandRegistry *commands);
    GroupCommands(const GroupCommands &) = delete;
    GroupCommands &operator=(const GroupCommands &) = delete;

    // The text of a status bar panel (the new group's polygon count goes to panel 2).
    std::function<void(int, const std::string &)> SetPanelText;

    // The Group menu.
    void mnuGroup_ShowOnlyRelavant();
    void mnuGroup_HideAll();
    void mnuGroup_Click();
    void mnuUngroup_Click() { mnuGroupMenuUngroup_Click(); }
    void mnuAttach_Click();
    void mnuDetach_Click() { mnuGroupMenuRemoveFrmGrp_Click(); }
    void mnuUngroupAll_Click();
    void ShowSelectionWindow();

    // Makes a group of the unique form of `name` under the root group, moves the groups of the
    // multiple selection into it (one that lies inside another of them stays where it is) and
    // selects it. `name` receives the name stored. Returns the new group (0: an empty name, nothing
    // done).
    std::uint32_t GroupSelectedUnderNewGrp(std::string &name);
    // Dissolves the selected group: its child groups and its own polygons go to its father, the
    // children become the selection. Returns what the group was.
    DissolvedGroup SelectedGrpUngroup();
    // The engine part: children and own polygons to the father, then the empty group destroyed.
    DissolvedGroup VornixGrpUngroup(std::uint32_t group);
    // Makes a dissolved group again under its father, with its name, polygons, children and
    // settings, and selects it. Returns the new handle.
    std::uint32_t RestoreDissolved(DissolvedGroup &group);
    // Flattens the hierarchy below the selected group; no record.
    void UnGroupAll();
    // The groups given a new father, with their nodes following (the father's node, or the top
    // level for the root group).
    void SetFathers(const std::vector<std::uint32_t> &groups, std::uint32_t father);

    // The group context menu.
    void mnuGroupMenu_HideObsoleteItems();
    void mnuGroupMenuUngroup_Click();
    void mnuGroupMenuRemoveFrmGrp_Click();
    void mnuGroupMenuRemoveLight_Click();
    void mnuGroupMenuRemoveLightMaps_Click();
    // Delete runs the editor's delete command.
    void mnuGroupMenuDelete_Click();

    // The centre of the multiple selection, as grouping places the new group's reference point.
    void ComputeSelObjsAvgCenter();

    // The selected group, or 0 when the selection is not one group.
    std::uint32_t selected_group() const;
    // The follow-up of a change of selected entity.
    void follow_up();
    GroupTree &tree() { return tree_; }

private:
    void push(const std::shared_ptr<ActionUndoRedo> &record);

    EditorDocument &doc_;
    GroupTree &tree_;
    GroupsView &view_;
    SelectionCommands *select_;
    const CommandRegistry *commands_;
};

// The items of the Group menu and of the group context menu, in their order.
extern const char *const kGroupMenuItems[7];
extern const char *const kGroupContextItems[8];

}  // namespace braxel
