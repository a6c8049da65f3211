/*
 * Announces the world's coming and going, keeping the state that subscribers read valid while each
 * event goes out.
 */
#include "host/editor_document.h"

namespace braxel {

EditorDocument::EditorDocument() {
    // The history is looked up at each call, so the answer is false while there is no undo stack.
    world_.SaveRequired = [this] { return undo_ && undo_->SaveRequired(); };
}

EditorDocument::~EditorDocument() = default;

void EditorDocument::make_undo_stack(std::int32_t capacity, UndoStackView &view) {
    undo_ = std::make_unique<ActionUndoRedo_Stack>(capacity, view);
}

void EditorDocument::world_came(std::uint32_t root_group) {
    world_.RootGroup = root_group;
    world_.WorldLoaded = true;
    events_.world_loaded.publish();
}

void EditorDocument::world_going() { events_.world_dropped.publish(); }

void EditorDocument::world_gone() {
    world_.WorldLoaded = false;
    world_.RootGroup = 0;
}

}  // namespace braxel
