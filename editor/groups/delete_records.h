#pragma once
// Undo records of deletions, creations and group replacements. Each keeps what it took out of the
// world (fake-deleted, never destroyed while it can be brought back); the end of a record's life
// destroys exactly the entities it holds deleted, and only those that still stand deleted then:
// a deletion left in force, a creation left undone, polygons left deleted. A replacement destroys
// nothing. An error of that last step is written to the error log and the history goes on.
//
// Groups are kept with their names (StoredGroup), so a record finds its group again after it was
// made anew under the same name; other kinds are kept by handle and checked before use.
#include <cstdint>
#include <memory>
#include <vector>

#include "selection/stored_handles.h"
#include "undo/undo_record.h"

namespace braxel {

class GroupDeletes;
class ActionUndoRedo_Stack;
class ActionSelect;
class MultipleSelection;

// The makers of codes 5, 20, 22 and 13 bound to the deletes; removed again by the second call,
// which also disarms every such record still in the history (its end-of-life step then does nothing).
void register_delete_records(UndoRecordFactory &factory, GroupDeletes &deletes);
void unregister_delete_records(ActionUndoRedo_Stack &stack);

// What a record of a multiple selection keeps: its cameras, its groups each with the father it had,
// and its lights (tracks are not kept).
struct StoredMultiple {
    std::vector<std::uint32_t> cameras, lights;
    std::vector<StoredGroup> groups, fathers;  // entry for entry

    void capture(const MultipleSelection &from);
    // The groups that live now with their fathers (a dead group drops its father with it), and
    // the cameras and lights that live now.
    struct Live {
        std::vector<std::uint32_t> cameras, groups, fathers, lights;
    };
    Live live() const;
    // The selection made of the live members, in the kept order.
    void restore(MultipleSelection &to) const;
};

// The common part: the deletes it acts through, and whether they still exist.
class DeleteRecordBase : public UndoAction {
public:
    explicit DeleteRecordBase(GroupDeletes &deletes);

protected:
    // Runs the end-of-life step unless the record was abandoned or the deletes are gone; an error
    // is logged, never thrown.
    template <class F>
    void release(const char *record, F &&step) noexcept;
    GroupDeletes &d_;

private:
    std::weak_ptr<bool> alive_;
};

class ActionDelete : public DeleteRecordBase {
public:
    using DeleteRecordBase::DeleteRecordBase;
    ~ActionDelete() override;
    void Undo() override;
    void Redo() override;
    // Keeps the entity; a group with its father, a multiple selection as a copy with each group's
    // father. Called before the entity is taken out.
    void SetDeletedEntity(int type, std::uint32_t handle);

    int EntityType = 0;
    StoredGroup Entity;
    StoredMultiple MultiObjs;
    std::vector<StoredGroup> OldFathers;
    bool Undone = false;
};

class ActionCreate : public DeleteRecordBase {
public:
    explicit ActionCreate(GroupDeletes &deletes);
    ~ActionCreate() override;
    void Undo() override;
    void Redo() override;
    // Keeps the created entity (the current selection), and the selection change from the
    // previous selection to it.
    void SetCreatedEntity(int type, std::uint32_t handle);

    int EntityType = 0;
    StoredGroup Entity;
    bool Undone = false;
    StoredMultiple MultiObjs;
    std::unique_ptr<ActionSelect> SelectionChange;
};

class ActionDeleteGrpPols : public DeleteRecordBase {
public:
    using DeleteRecordBase::DeleteRecordBase;
    ~ActionDeleteGrpPols() override;
    void Undo() override;
    void Redo() override;
    // Keeps the polygons, the selected group they belong to and the selected points.
    void SetDeletedPols(const std::vector<std::uint32_t> &polygons);
    std::vector<std::uint32_t> RetrieveDeletedPols() const { return DeletedPols; }

    std::vector<std::uint32_t> DeletedPols;
    StoredGroup ParentGrp;
    bool Undone = false;
    std::vector<std::uint32_t> OldSelPts;

private:
    void refresh_edit_mode(std::uint32_t group);
};

class ActionReplaceGrp : public DeleteRecordBase {
public:
    using DeleteRecordBase::DeleteRecordBase;
    void Undo() override;
    void Redo() override;
    // Keeps the replaced group, its father and the point and polygon selections.
    void SetGrpThatWasReplaced(std::uint32_t group, std::uint32_t father);
    void SetGrpReplacedWith(std::uint32_t group);

    StoredGroup OldGrp, NewGrp, Father;
    std::vector<std::uint32_t> OldSelPols, OldSelPts, OldSelPtsPols;

private:
    // `out` leaves, `in` comes back under the father and becomes the selected group with the lists.
    void swap(const StoredGroup &out, const StoredGroup &in, const std::vector<std::uint32_t> &pols,
              const std::vector<std::uint32_t> &pts, const std::vector<std::uint32_t> &pts_pols);
};

}  // namespace braxel
