#pragma once
// Undo records of selection changes: the selected entity (with the point and polygon selections
// it cleared), the polygon selection and the point selection. Stored handles are checked silently
// before use (stored_handles.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/handle_list.h"
#include "selection/stored_handles.h"
#include "undo/undo_record.h"

namespace braxel {

class SelectionCommands;
class MultipleSelection;

constexpr ActionCode kSelectEntityCode = kActionSelectObj, kSelectPolsCode = kActionSelectPols,
                     kSelectPtsCode = kActionSelectPts;

// The makers of the three codes, bound to the commands; removed again by the second call.
void register_selection_records(UndoRecordFactory &factory, SelectionCommands &commands);
void unregister_selection_records(UndoRecordFactory &factory);

class ActionSelectPols : public UndoAction {
public:
    explicit ActionSelectPols(SelectionCommands &commands) : c_(commands) {}
    void SetOldSelPols(const HandleList &pols, std::int32_t total);
    void SetNewSelPols(const HandleList &pols, std::int32_t total);
    void Undo() override { put(OldPolsArray); }
    void Redo() override { put(NewPolsArray); }

    std::vector<std::uint32_t> OldPolsArray, NewPolsArray;  // entries 1 to the count, from index 0
    std::int32_t OldTotalPols() const { return static_cast<std::int32_t>(OldPolsArray.size()); }
    std::int32_t NewTotalPols() const { return static_cast<std::int32_t>(NewPolsArray.size()); }

private:
    void put(const std::vector<std::uint32_t> &pols);
    SelectionCommands &c_;
};

class ActionSelectPts : public UndoAction {
public:
    explicit ActionSelectPts(SelectionCommands &commands) : c_(commands) {}
    void SetOldSelPts(const HandleList &pts, std::int32_t total);
    void SetNewSelPts(const HandleList &pts, std::int32_t total);
    void Undo() override { put(OldPtsArray); }
    void Redo() override { put(NewPtsArray); }

    std::vector<std::uint32_t> OldPtsArray, NewPtsArray;

private:
    void put(const std::vector<std::uint32_t> &pts);
    SelectionCommands &c_;
};

class ActionSelect : public UndoAction {
public:
    explicit ActionSelect(SelectionCommands &commands) : c_(commands) {}
    void SetNewSelToCurrSel();
    void SetOldSelToPrevSel();
    void Undo() override;
    void Redo() override;

    StoredSelection OldMultiSel, NewMultiSel;
    int OldSelEntityType = 0, NewSelEntityType = 0;
    StoredGroup OldSelEntity, NewSelEntity;  // the handle, and the name when it is a group
    std::unique_ptr<ActionSelectPols> SelPolsRecord;
    std::unique_ptr<ActionSelectPts> SelPtsRecord;

private:
    // The pair written back; a stored entity that no longer lives leaves nothing selected.
    void write_pair(int type, const StoredGroup &entity);
    void enter_kind(const StoredSelection &multi);
    SelectionCommands &c_;
};

}  // namespace braxel
