#pragma once
// The bounded history of undo records, newest first, with the cursor that separates done records
// from undone ones, and the change count that says whether the world differs from its saved state.
// It shows and hides the Undo and Redo menu items and refreshes the caption through its view.
#include <cstdint>
#include <vector>

#include "undo/undo_record.h"

namespace braxel {

class UndoStackView {
public:
    virtual ~UndoStackView() = default;
    virtual void set_undo_visible(bool visible) = 0;
    virtual void set_redo_visible(bool visible) = 0;
    // The caption with its unsaved-changes mark (it reads SaveRequired).
    virtual void SetCaption() = 0;
};

// A history shown nowhere: no menu items, no caption.
class NullUndoStackView : public UndoStackView {
public:
    void set_undo_visible(bool) override {}
    void set_redo_visible(bool) override {}
    void SetCaption() override {}
};

// The change count of a state that no sequence of Undo and Redo steps leads back to the saved one.
constexpr std::int32_t kFarChangeCount = 1000000000;

class ActionUndoRedo_Stack {
public:
    // `size` below 1 gives 20, so every operation stays defined.
    ActionUndoRedo_Stack(std::int32_t size, UndoStackView &view);
    // Releases the records from the newest to the oldest.
    ~ActionUndoRedo_Stack();
    ActionUndoRedo_Stack(const ActionUndoRedo_Stack &) = delete;
    ActionUndoRedo_Stack &operator=(const ActionUndoRedo_Stack &) = delete;

    // The factory of this history's records: the document's record classes register their makers
    // with it, bound to what they act on.
    UndoRecordFactory Records;

    void Push(UndoRecord action);
    UndoRecord Pop();         // the next record to undo, or nothing
    UndoRecord Retrive();     // the record at the cursor, nothing moves
    UndoRecord GetRedoObj();  // the next record to redo, or nothing
    void Reset();             // forgets every record; the count and the menu items stay
    std::int32_t GetStackSize() const { return StackSize; }
    void SetSaveMarker();     // the present state is the saved one
    bool SaveRequired() const { return ChangeCount != 0; }
    // A change of the world that no record describes: it counts as unsaved until SetSaveMarker.
    void MarkUnrecordedChange();

    // Inspection (positions 1 to n as in the records' order, newest first).
    std::int32_t count() const { return static_cast<std::int32_t>(records_.size()); }
    UndoRecord at(std::int32_t position) const;

    std::int32_t CurrIndex = 1;
    std::int32_t ChangeCount = 0;
    std::int32_t SaveMarker = 0;

private:
    void release_all();

    const std::int32_t StackSize;
    UndoStackView &view_;
    std::vector<UndoRecord> records_;  // index 0 is position 1
};

}  // namespace braxel
