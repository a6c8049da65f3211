#pragma once
// The editor's state of its one world: whether a world is loaded and its root group, the one
// selection, the undo history, and the lists of scene cameras and scene lights. Parts read the
// selection through the const view; only the selection's own commands change it, and they say so
// through the events. Every part learns of a change by subscribing to the document's events, never
// through a hook slot of another part.
#include <cstdint>
#include <memory>

#include "host/document_events.h"
#include "host/scene_list.h"
#include "host/selection_state.h"
#include "host/status_services.h"
#include "undo/undo_stack.h"

namespace braxel {

class EditorDocument {
public:
    EditorDocument();
    ~EditorDocument();
    EditorDocument(const EditorDocument &) = delete;
    EditorDocument &operator=(const EditorDocument &) = delete;

    // The world as the status bar, the caption and the life cycle keep it (loaded flag, root
    // group, file name, the selected pair as the shell shows it).
    ShellWorldState &world() { return world_; }
    const ShellWorldState &world() const { return world_; }
    bool world_loaded() const { return world_.WorldLoaded; }
    std::uint32_t root_group() const { return world_.RootGroup; }

    // The selection: everyone reads it here; the selection's commands write it through
    // edit_selection() and then publish selection_changed.
    const SelectionState &selection() const { return selection_; }
    SelectionState &edit_selection() { return selection_; }

    // The undo history, made by the main window's load step with its capacity, released by its
    // unload step; absent before and after.
    void make_undo_stack(std::int32_t capacity, UndoStackView &view);
    void release_undo_stack() { undo_.reset(); }
    ActionUndoRedo_Stack *undo_stack() { return undo_.get(); }
    ActionUndoRedo_Stack &undo() { return *undo_; }
    std::unique_ptr<ActionUndoRedo_Stack> &undo_slot() { return undo_; }

    // The scene cameras and scene lights with their marker groups.
    MarkerList &scene_cameras() { return scene_cameras_; }
    MarkerList &scene_lights() { return scene_lights_; }

    DocumentEvents &events() { return events_; }

    // The world's life as the life cycle reports it: the flag and the root group change first, then
    // the event goes out (a world dropped: the event first, while the handles still live).
    void world_came(std::uint32_t root_group);
    void world_going();
    void world_gone();
    // Short-hands for the other events.
    void selection_changed() { events_.selection_changed.publish(); }
    void entities_changed() { events_.entities_changed.publish(); }
    void repaint(int viewport = kAllViewports) { events_.repaint_requested.publish(viewport); }
    void language_changed() { events_.language_changed.publish(); }

private:
    ShellWorldState world_;
    SelectionState selection_{world_};
    std::unique_ptr<ActionUndoRedo_Stack> undo_;
    MarkerList scene_cameras_, scene_lights_;
    DocumentEvents events_;
};

}  // namespace braxel
