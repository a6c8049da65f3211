#pragma once
// What the align, mirror and deform dialogs touch besides the engine: the transforms' world (the
// selection as read, the camera and light markers, the history, the repaints), the selection pair
// they write, and the group services a kept copy or a switched group needs. Every hook may be
// empty; an empty hook does nothing.
#include <cstdint>
#include <functional>
#include <string>

#include "gizmo/transform_world.h"
#include "host/selection_state.h"

namespace braxel {

struct DeformWorld {
    DeformWorld(TransformWorld &transforms, SelectionState &selection, const bool &world_loaded)
        : T(transforms), Selection(selection), WorldLoaded(world_loaded) {}

    TransformWorld &T;
    SelectionState &Selection;  // the pair and the lists, written by the dialogs that switch groups
    const bool &WorldLoaded;

    std::function<std::uint32_t()> RootGroup;
    // The reversible delete of a group and its way back under a father.
    std::function<void(std::uint32_t group)> FakeDeleteGroup;
    std::function<void(std::uint32_t group, std::uint32_t father)> UnDeleteGroup;
    // The group's node added under its father's, its sub-groups below it.
    std::function<void(std::uint32_t group)> AddGroupNode;
    std::function<void(std::uint32_t group)> RemoveGroupNode;
    // Rebuilds the selection's welded points for the group (the deformed copy).
    std::function<void(std::uint32_t group)> BuildWeldedPointsList;
    // The edit tab's group controls and the tree shown again for the selected group, once.
    std::function<void()> RefreshSelectedGroup;
    std::function<void()> UpdateStatusBar;
    // The busy pointer and text: off with true, on with false.
    std::function<void(bool reset)> SetMousePtrToHourGlass;
    // The selection's follow-up (ThingsToDoOnSelectedEntityChange).
    std::function<void()> SelectionFollowUp;
    // An information box with the message's text under the caption.
    std::function<void(const std::string &text, const std::string &caption)> Inform;

    std::uint32_t root() const { return RootGroup ? RootGroup() : 0; }
    void repaint() const { TransformWorld::run(T.UpdateCameras); }
    // The selected group becomes `group` (the kind stays a group), then the panels follow it.
    void switch_selected_group(std::uint32_t group, bool follow_up);
};

}  // namespace braxel
