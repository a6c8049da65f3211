#pragma once
// Hiding and showing groups, scene cameras and scene lights. The hidden state lives in two places
// changed together: the image of the entity's node in its tree (what every question reads) and the
// disabled flag of an engine group (the group itself, or the camera's or light's marker group).
// Hidden state is editing state: the commands record it, world files never hold it.
//
// Each command builds one index of the world's groups by father (engine list order) and walks
// that: groups outside the root (the children of a deleted group) are passed over.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "groups/group_children.h"
#include "host/handle_table.h"
#include "host/multiple_selection.h"

namespace braxel {

class EditorDocument;
class SelectionCommands;
class GroupTree;
class CamTree;
class LightTree;
class SceneMarkers;
struct TreeNode;

// A number for a list of groups that no other list is ever given (GroupTree::SetGroupImages's stamp).
std::uint64_t new_group_list_stamp();

// Entity lists of a hide record, each kind in order. The group list, often long, is shared with
// the selection it is loaded into.
struct HiddenLists {
    SharedGroups groups;
    std::vector<std::uint32_t> cameras, lights, tracks;
    static HiddenLists of(const MultipleSelection &m);
    // The target becomes these lists; `groups_stamp` goes with the group list.
    void load_into(MultipleSelection &m, GroupListStamp groups_stamp = {}) const;
    bool operator==(const HiddenLists &) const = default;
};

// The world's groups inside the root, by father, in the engine's list order: one walk of the
// engine's group list, then plain arrays (each group's children in one block).
class GroupIndex {
public:
    GroupIndex() = default;
    explicit GroupIndex(std::uint32_t root) { refresh(root); }
    // Walks the engine's group list again, unless the engine's count of its list changes says it
    // is as last walked; the tables are built again only when a group, its place in the list or
    // its father changed, or the root did.
    void refresh(std::uint32_t root);
    // Every group inside the root at any depth, in the engine's list order.
    const std::vector<std::uint32_t> &inside() const { return inside_; }
    // A number for that list as it stands, given to no other list and changed whenever it is built
    // again (GroupTree::SetGroupImages's stamp).
    std::uint64_t inside_stamp() const { return inside_stamp_; }
    std::uint32_t father(std::uint32_t group) const;
    // The group and everything below it, depth first (each child's sub-tree before the next child).
    void below(std::uint32_t group, std::vector<std::uint32_t> &out) const;
    // True while the engine's count says its group list is as last walked: every group listed
    // here is then a live group.
    bool current() const;
    // The engine's count of changes while it says the list is as last walked, else 0.
    std::uint64_t current_count() const;

private:
    // The engine's group list with each group's father, in one call where the engine offers it.
    static void walk(std::vector<std::uint32_t> &handles, std::vector<std::uint32_t> &fathers);
    // The engine's count of its group list changes; 0 where it does not count.
    static std::uint64_t list_change_count();
    // The position of a group in the list, or -1.
    long position(std::uint32_t group) const;
    void build(std::uint32_t root);

    std::uint32_t root_ = 0;
    bool built_ = false;
    std::uint64_t walked_at_ = 0;  // the change count the tables hold the list of (0: none)
    std::vector<std::uint32_t> handles_, fathers_;  // by position in the engine's list
    std::vector<std::uint32_t> walked_handles_, walked_fathers_;  // the walk before its comparison
    HandleTable position_{0};
    ChildBlocks<std::uint32_t> blocks_;  // the children of each position, as positions
    std::vector<std::uint32_t> inside_;
    std::uint64_t inside_stamp_ = 0;
};

class Visibility {
public:
    Visibility(EditorDocument &doc, SelectionCommands &select, SceneMarkers &markers, LightTree &lights,
               GroupTree *groups, CamTree *cameras);
    Visibility(const Visibility &) = delete;
    Visibility &operator=(const Visibility &) = delete;

    // Queries: the node's image. A group without a node answers false; a camera or light without
    // one raises element-not-found.
    bool IsGrpHidden(std::uint32_t group) const;
    bool IsCamHidden(std::uint32_t camera) const;
    bool IsLightHidden(std::uint32_t light) const;

    // Primitives: the node's image, then the engine flag (a missing node raises before the engine
    // is called). None records or repaints.
    void HideUnhideGroup(std::uint32_t group, bool hide);
    void HideUnhideCamera(std::uint32_t camera, bool hide);
    void HideUnhideLight(std::uint32_t light, bool hide);
    // Every group, camera and light of CurrentSelection (groups, cameras, lights; tracks stay).
    void HideUnhideMultiple(bool hide);
    void UnhideGroupParents(std::uint32_t group);
    void UnhideGroupChilds(std::uint32_t group);

    // Walks over every group inside the world, every scene camera, every scene light.
    void HideUnhideAllGroups(bool hide);
    void HideUnhideAllCamera(bool hide);
    void HideUnhideAllLight(bool hide);

    // What the records collect, before a command changes anything.
    HiddenLists HidingAllCamerasInScene() const;
    HiddenLists HidingAllLightsInScene() const;
    HiddenLists UnHidingAllCamerasInScene() const;
    HiddenLists UnHidingAllLightsInScene() const;
    HiddenLists UnHidingAllObjects() const;
    HiddenLists HidingUnselected() const;
    // The same with the command's own index of the groups.
    HiddenLists UnHidingAllObjects(const GroupIndex &index) const;
    HiddenLists HidingUnselected(const GroupIndex &index) const;

    // The commands (each reports its own errors).
    void mnuHideSelected_Click();
    void mnuHideUnSelected_Click();
    void mnuUnhideAll_Click();
    void mnuGroupMenuHide_Click();
    void mnuGroupMenuUnhide_Click();
    void mnuCamTrkBkMenuHide_Click();
    void mnuCamTrkBkMenuUnhide_Click();
    void mnuCamTrkBkMenuHideAll_Click();
    void mnuCamTrkBkMenuShowAll_Click();
    void mnuLightMenuHide_Click();
    void mnuLightMenuUnhide_Click();
    void mnuLightMenuHideAll_Click();
    void mnuLightMenuShowAll_Click();

    SelectionCommands &selection() { return select_; }

private:
    // The index of the world's groups, walked again for each command and built again only when the
    // groups changed.
    const GroupIndex &group_index() const;
    void ThingsToDoAfterHiding();
    void ThingsToDoAfterUnhiding();
    // Whether each group's node shows the hidden image, entry for entry (no node: not hidden).
    std::vector<char> hidden_marks(const std::vector<std::uint32_t> &groups, std::uint64_t stamp = 0) const;
    // The engine flag of each group in turn, as HideUnhideGroup sets it (the nodes' images are set).
    // `alive`: the caller knows every listed group is a live group (no check is asked for).
    void disable_groups(const std::uint32_t *groups, std::size_t count, bool hide, bool alive = false);
    // Shorter lists of groups are flagged one call per group.
    static constexpr std::size_t kListCallFrom = 4;
    // HideUnhideGroup of each group in turn, with the same outcome (a group without a node raises
    // with the groups before it changed and the rest not), the nodes' images set first.
    void hide_groups(const std::vector<std::uint32_t> &groups, bool hide, bool alive = false, std::uint64_t stamp = 0);
    HiddenLists hiding_unselected(const GroupIndex &index, const std::vector<char> &hidden) const;
    // Its two parts: the shown cameras and lights, and the shown groups (by their marks), that the
    // current selection does not keep.
    HiddenLists unselected_shown_cameras_and_lights() const;
    SharedGroups unselected_shown_groups(const GroupIndex &index, const std::vector<char> &hidden) const;
    bool selected(int kind, std::uint32_t handle) const;
    HiddenLists unhiding_all(const GroupIndex &index, const std::vector<char> &hidden) const;
    // The entries of `groups` marked hidden, in order.
    SharedGroups hidden_groups_of(const std::vector<std::uint32_t> &groups, const std::vector<char> &hidden) const;
    // The entries of `groups` that take(i) picks, in order: the
    // last list picked, when they are its entries.
    template <class Take>
    SharedGroups pick(const std::vector<std::uint32_t> &groups, Take &&take) const;
    // The stamp of the list just picked from the index's list (a record's list, which stays as made).
    GroupListStamp stamp_of_picked(const GroupIndex &index) const;
    void show_group_branch(const GroupIndex &index, std::uint32_t group);
    void show_children(const GroupIndex &index, std::uint32_t group);
    std::vector<std::uint32_t> scene_cameras() const;
    std::vector<std::uint32_t> scene_lights() const;
    std::uint32_t group_node_handle() const;
    std::uint32_t camera_node_handle() const;
    std::uint32_t light_node_handle() const;
    // Pushes a hide (29) or show (30) record filled by `fill`.
    template <class Record, class Fill>
    void record(int code, Fill &&fill);

    EditorDocument &doc_;
    SelectionCommands &select_;
    SceneMarkers &markers_;
    LightTree &lights_;
    GroupTree *groups_;
    CamTree *cameras_;
    mutable GroupIndex index_;
    // Each group's mark as a command's pass found it, kept with its room from command to command.
    std::vector<char> marks_;
    // The last group list picked for a record, and its stamp's number. Hide UnSelected and then
    // Unhide All pick the same groups, as does each Unhide All after the Undo of one: a list picked
    // again is the same list, known to the tree by the same number (no entry copied or compared
    // again).
    mutable SharedGroups picked_;
    mutable std::uint64_t picked_id_ = 0;
};

}  // namespace braxel
