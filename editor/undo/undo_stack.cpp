/*
 * Keeps the history in one vector with a cursor: positions before CurrIndex are undone, and
 * CurrIndex itself is the next to undo. Pop moves the cursor towards older records, GetRedoObj
 * back towards newer ones, and Push drops the undone ones before inserting at the front.
 * ChangeCount moves with these steps, and 0 means the saved state.
 */
#include "undo/undo_stack.h"

#include <utility>

namespace braxel {

ActionUndoRedo_Stack::ActionUndoRedo_Stack(std::int32_t size, UndoStackView &view)
    : StackSize(size < 1 ? 20 : size), view_(view) {}

ActionUndoRedo_Stack::~ActionUndoRedo_Stack() {
    try {
        release_all();
    } catch (...) {
    }
}

void ActionUndoRedo_Stack::release_all() {
    // Taken out first: an end-of-life action that looks at the history finds it empty.
    std::vector<UndoRecord> released;
    released.swap(records_);
    // Released one by one, because the order in which a vector destroys its elements is not
    // something to rely on.
    for (UndoRecord &r : released) r.reset();
}

UndoRecord ActionUndoRedo_Stack::at(std::int32_t position) const {
    if (position < 1 || position > count()) return nullptr;
    return records_[static_cast<std::size_t>(position - 1)];
}

void ActionUndoRedo_Stack::Push(UndoRecord action) {
    // The saved state lies among the undone records this push drops: no later Undo or Redo can
    // lead back to it.
    bool saved_state_dropped = ChangeCount < 0;
    // A GetRedoObj that finds nothing leaves the cursor below 1; it is brought back here.
    if (CurrIndex < 1) CurrIndex = 1;
    if (CurrIndex > 1) {
        // With CurrIndex at 3, positions 1 and 2 are taken out. They leave the history before they
        // are released, so their end-of-life actions do not find them in it.
        std::vector<UndoRecord> undone(records_.begin(), records_.begin() + (CurrIndex - 1));
        records_.erase(records_.begin(), records_.begin() + (CurrIndex - 1));
        CurrIndex = 1;
        for (UndoRecord &r : undone) r.reset();
    }
    if (count() + 1 > StackSize) {
        UndoRecord oldest = std::move(records_.back());
        records_.pop_back();
        oldest.reset();
    }
    records_.insert(records_.begin(), std::move(action));
    view_.set_undo_visible(true);
    view_.set_redo_visible(false);
    SaveMarker += 1;
    ChangeCount += 1;
    // Save, undo once and push: the count goes from -1 to 0, which would read as saved although
    // the world differs. The flag prevents that.
    if (SaveMarker > StackSize || saved_state_dropped) ChangeCount = kFarChangeCount;
    view_.SetCaption();
}

UndoRecord ActionUndoRedo_Stack::Pop() {
    if (CurrIndex < 1) CurrIndex = 1;
    if (CurrIndex > count()) {
        view_.set_undo_visible(false);
        return nullptr;
    }
    UndoRecord r = at(CurrIndex);
    CurrIndex += 1;
    if (CurrIndex > count()) view_.set_undo_visible(false);
    view_.set_redo_visible(true);
    ChangeCount -= 1;
    return r;
}

UndoRecord ActionUndoRedo_Stack::GetRedoObj() {
    CurrIndex -= 1;
    if (CurrIndex < 1) {
        view_.set_redo_visible(false);
        return nullptr;
    }
    UndoRecord r = at(CurrIndex);
    if (CurrIndex <= 1) view_.set_redo_visible(false);
    view_.set_undo_visible(true);
    ChangeCount += 1;
    return r;
}

UndoRecord ActionUndoRedo_Stack::Retrive() { return at(CurrIndex); }

void ActionUndoRedo_Stack::Reset() {
    release_all();
    CurrIndex = 1;
}

void ActionUndoRedo_Stack::SetSaveMarker() {
    ChangeCount = 0;
    SaveMarker = CurrIndex;
}

void ActionUndoRedo_Stack::MarkUnrecordedChange() {
    ChangeCount = kFarChangeCount;
    view_.SetCaption();
}

}  // namespace braxel
