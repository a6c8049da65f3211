/*
 * Swaps the selected group for a copy that can be deformed again and again without touching the
 * source. open comes first, since it stores the source and father that the other methods use;
 * remake may then run repeatedly, and keep or cancel ends the work. WorkGrp is 0 whenever no copy
 * stands.
 */
#include "deform/working_copy.h"

#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "groups/delete_records.h"
#include "undo/undo_stack.h"

namespace braxel {

void WorkingCopy::open() {
    WorkGrp = 0;
    WorkHasNode = false;
    SourceGrp = w_.Selection.CurrSelEntityHandle;
    SourceFatherGrp = engine::group_father(SourceGrp);
    if (w_.FakeDeleteGroup) w_.FakeDeleteGroup(SourceGrp);
}

void WorkingCopy::drop_copy() {
    if (!WorkGrp) return;
    std::uint32_t copy = WorkGrp;
    WorkGrp = 0;
    if (WorkHasNode && w_.RemoveGroupNode) w_.RemoveGroupNode(copy);
    WorkHasNode = false;
    engine::group_delete_members(copy);
    w_.Selection.CurrSelEntityHandle = SourceGrp;
}

void WorkingCopy::remake(std::uint32_t (*make)(std::uint32_t), const std::function<void(std::uint32_t)> &deform) {
    drop_copy();
    // The source is enabled only while `make` copies it, and disabled again straight after.
    engine::group_disable(SourceGrp, 0);
    std::uint32_t copy = 0;
    try {
        copy = make(SourceGrp);
        engine::group_disable(SourceGrp, 1);
        if (!copy) raise_error(5, "The group could not be copied.");
        engine::group_set_father(copy, SourceFatherGrp);
        if (deform) deform(copy);
    } catch (...) {
        // Repeated here because `make` may have thrown while the source was still enabled.
        engine::group_disable(SourceGrp, 1);
        if (copy) engine::group_delete_members(copy);
        w_.Selection.CurrSelEntityHandle = SourceGrp;
        throw;
    }
    // Stored only after `deform` has succeeded, so a failure leaves WorkGrp at the 0 set by
    // drop_copy.
    WorkGrp = copy;
    w_.Selection.CurrSelEntityHandle = copy;
    TransformWorld::run(w_.T.InitializeSelGrpBndBox, copy);
}

void WorkingCopy::add_node() {
    if (!WorkGrp || WorkHasNode) return;
    if (w_.AddGroupNode) w_.AddGroupNode(WorkGrp);
    WorkHasNode = true;
}

void WorkingCopy::keep() {
    if (!WorkGrp) return cancel();
    add_node();
    UndoRecord record = w_.T.make_record(kActionReplaceGrp);
    if (ActionReplaceGrp *r = record->object_as<ActionReplaceGrp>()) {
        r->SetGrpThatWasReplaced(SourceGrp, SourceFatherGrp);
        r->SetGrpReplacedWith(WorkGrp);
    }
    w_.T.UndoStack->Push(record);
    w_.switch_selected_group(WorkGrp, false);
    w_.repaint();
}

// Also works with no copy made: drop_copy then returns at once, and the source is still restored
// and selected.
void WorkingCopy::cancel() {
    if (w_.UnDeleteGroup) w_.UnDeleteGroup(SourceGrp, SourceFatherGrp);
    drop_copy();
    w_.switch_selected_group(SourceGrp, false);
    w_.repaint();
}

}  // namespace braxel
