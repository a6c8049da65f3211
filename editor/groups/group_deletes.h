#pragma once
// Deleting what is selected. A delete is reversible: a group leaves its father and is disabled, its
// node leaves the group tree, and the record of the deletion destroys it only when it leaves the
// history with the deletion still in force. Cameras of a multiple selection go the same way through
// the per-kind table; lights and tracks of a multiple selection stay.
//
// Every step that touches the tree is checked before the engine is called: a group without a node
// (or one whose node would be taken) fails the whole command, which is reported and recorded nowhere.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace braxel {

class EditorDocument;
class SelectionCommands;
class StatusServices;
class GroupTree;
class EntityKindTable;
class StoredSelection;
struct StoredGroup;

class GroupDeletes {
public:
    GroupDeletes(EditorDocument &doc, SelectionCommands &select, GroupTree &tree, EntityKindTable &kinds,
                 StatusServices &status);
    GroupDeletes(const GroupDeletes &) = delete;
    GroupDeletes &operator=(const GroupDeletes &) = delete;

    // The deletes of other parts, run by DeleteSelected: the mesh part sets the point and polygon
    // deletes of the edit panels, the cameras part the camera, track and background delete, the
    // lights part the light delete.
    std::function<void()> PointDelete, PolygonDelete, CamTrkBkDelete, LightDelete;
    // The edit tab's group controls shown again for the selected group (name box, colour button,
    // Dynamic box), after a record switched the selected group without the follow-up.
    std::function<void()> RefreshGroupPanel;

    // The Delete command (Edit menu, the Delete key): by the selected kind and, for a group, the
    // edit sub-mode.
    void DeleteSelected();
    // The group menus' Delete: the selected group, recorded; reports its own errors.
    void mnuGroupMenuDelete_Click();

    // A group, recorded, then taken out.
    void DeleteGroup(std::uint32_t group);
    void FakeDeleteGroup(std::uint32_t group);
    // Back under `father`, enabled, its node last among its father's children with its sub-tree.
    void UnDeleteGroup(std::uint32_t group, std::uint32_t father);
    // The group, its sub-groups and all their polygons destroyed, when it still stands deleted.
    void DeleteGroupPermanently(std::uint32_t group);

    // The multiple selection, recorded, then taken out.
    void DeleteMultiple();
    // Takes out the groups and the cameras given (a record's own copy, or the current selection's),
    // then nothing is selected.
    void FakeDeleteMultiple(const std::vector<std::uint32_t> &groups, const std::vector<std::uint32_t> &cameras);
    // Each group back under its father (entry for entry), each camera back; then nothing is selected.
    void UnDeleteMultiple(const std::vector<std::uint32_t> &groups, const std::vector<std::uint32_t> &fathers,
                          const std::vector<std::uint32_t> &cameras);
    void DeleteMultiplePermanently(const std::vector<std::uint32_t> &groups, const std::vector<std::uint32_t> &cameras);

    // The kinds' table the records use for cameras, tracks, lights and backgrounds.
    EntityKindTable &kinds() { return kinds_; }
    SelectionCommands &selection() { return select_; }
    EditorDocument &document() { return doc_; }
    GroupTree &tree() { return tree_; }
    StatusServices &status() { return status_; }
    // Lives as long as this object: records hold it weakly and skip their last step without it.
    std::weak_ptr<bool> alive() const { return alive_; }

    // Raises element-not-found unless the group has its node (the tree check of every command).
    void require_node(std::uint32_t group) const;

private:
    // Steps 3 to 5 of the multiple delete: the previous pair takes the current one, nothing selected.
    void leave_selection_empty();

    EditorDocument &doc_;
    SelectionCommands &select_;
    GroupTree &tree_;
    EntityKindTable &kinds_;
    StatusServices &status_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace braxel
