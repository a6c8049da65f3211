/*
 * Copies the selected group or groups a chosen number of times, shifting each round further by the
 * offset. DuplicatGrp checks the selection and shows the dialog, the control handlers only change
 * the count and the offsets, and cmdOk_Click does the work from them. It saves the selection,
 * makes all the copies, and only then selects them and pushes a create record, so an error during
 * copying can be rolled back whole.
 */
#include "deform/duplicate_dialog.h"

#include <algorithm>
#include <vector>

#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "errors/trail.h"
#include "groups/delete_records.h"
#include "host/multiple_selection.h"
#include "locale/locale_resources.h"
#include "undo/undo_stack.h"

namespace braxel {

void DuplicateDialog::DuplicatGrp(const std::function<void()> &show) {
    trap_report("Form1", "DuplicatGrp", [&] {
        // Without a world the command ends silently; a selection of another kind gets a message.
        if (!w_.WorldLoaded) return;
        int type = w_.Selection.CurrSelEntityType;
        if (type != kEntityGroup && type != kEntityMultiple) {
            if (w_.Inform) w_.Inform(message(38), message(86));
            return;
        }
        if (show) show();
    });
}

void DuplicateDialog::Form_Load() {
    updwnCopies = 1;
    lblCopies = "1";
    txtOffset = {};
}

void DuplicateDialog::updwnCopies_Change(int delta) {
    trap_report("formDuplicate", "updwnCopies_Change", [&] {
        // The count stays within 1 to 99: a step down from 1 leaves 1, and a step up from 99
        // leaves 99.
        long v = static_cast<long>(updwnCopies) + delta;
        updwnCopies = static_cast<int>(std::clamp(v, 1L, 99L));
        lblCopies = std::to_string(updwnCopies);
    });
}

void DuplicateDialog::txtOffset_Change(int index, const std::string &text) {
    trap_report("formDuplicate", "txtOffset_Change", [&] { element(txtOffset, index).Change(text); });
}

void DuplicateDialog::txtOffset_LostFocus(int index) {
    trap_report("formDuplicate", "txtOffset_LostFocus", [&] { element(txtOffset, index).LostFocus(); });
}

void DuplicateDialog::updwnOffset_Change(int index, int delta) {
    trap_report("formDuplicate", "updwnOffset_Change", [&] {
        if (delta == 0) return;
        // Only the direction counts, so a delta of 5 is one step up, the same as 1.
        element(txtOffset, index).Arrow(delta > 0 ? 1 : -1);
    });
}

void DuplicateDialog::cmdOk_Click() {
    trap_report("formDuplicate", "cmdOk_Click", [&] {
        // Copies of a large group take a while: the busy pointer shows from the first copy until
        // the record is pushed, and goes again when an error ends the command.
        TransformWorld::run(w_.SetMousePtrToHourGlass, false);
        // The destructor runs on the normal end and while an exception unwinds, so no exit needs
        // its own reset.
        struct Restore {
            const DeformWorld &w;
            ~Restore() { TransformWorld::run(w.SetMousePtrToHourGlass, true); }
        } restore{w_};
        SelectionState &s = w_.Selection;
        const int type = s.CurrSelEntityType;
        const std::uint32_t handle = s.CurrSelEntityHandle;
        const int prev_type = s.PrevSelEntityType;
        const std::uint32_t prev_handle = s.PrevSelEntityHandle;
        // Both lists are copied because CurrentSelection is reset further down and the catch block
        // has to write the old contents back.
        MultipleSelection kept_previous;
        CopyMultipleSelection(kept_previous, s.PreviousSelection);
        MultipleSelection sources;
        CopyMultipleSelection(sources, s.CurrentSelection);
        std::vector<std::uint32_t> groups;
        if (type == kEntityGroup) groups.push_back(handle);
        else if (type == kEntityMultiple) groups = sources.Groups();

        std::vector<std::uint32_t> copies;
        try {
            // Each copy is made from the source, not from the copy before it, so the shift is
            // multiplied by the round: an offset of 2 moves the copies by 2, 4 and 6. Two groups
            // with three rounds make six copies.
            for (int i = 1; i <= updwnCopies; ++i) {
                for (std::uint32_t g : groups) {
                    std::uint32_t c = engine::group_duplicate_tree(g);
                    if (!c) raise_error(5, "The group could not be copied.");
                    // Listed before the calls that follow, so an error in one of them still finds
                    // this copy among those to delete.
                    copies.push_back(c);
                    engine::group_set_father(c, w_.root());
                    double d[3];
                    for (std::size_t k = 0; k < 3; ++k) d[k] = txtOffset[k].value() * i;
                    engine::group_move(c, d, 0);
                }
            }
        } catch (...) {
            // Nothing made stays: the copies go for good and the selection is as before Ok.
            for (auto it = copies.rbegin(); it != copies.rend(); ++it) engine::group_delete_members(*it);
            s.CurrSelEntityType = type;
            s.CurrSelEntityHandle = handle;
            s.PrevSelEntityType = prev_type;
            s.PrevSelEntityHandle = prev_handle;
            CopyMultipleSelection(s.CurrentSelection, sources);
            CopyMultipleSelection(s.PreviousSelection, kept_previous);
            // Hands the error on to trap_report; the new selection, the record and the closing
            // below are not reached.
            throw;
        }
        // The present selection has to be remembered as the previous one before the lines below
        // overwrite it.
        s.SetPrevSelEntityToCurrSelEntity();
        s.CurrentSelection.Reset();
        for (std::uint32_t c : copies) {
            if (w_.AddGroupNode) w_.AddGroupNode(c);
            s.CurrentSelection.AddGrpHandles(c);
        }
        // A single copy becomes a plain group selection; with two or more the kind is multiple and
        // the members are found in CurrentSelection.
        if (s.CurrentSelection.TotalEntities == 1 && s.CurrentSelection.NumOfGrps == 1) {
            s.CurrSelEntityType = kEntityGroup;
            s.CurrSelEntityHandle = copies.front();
        } else {
            s.CurrSelEntityType = kEntityMultiple;
        }
        // These run once the selection is set, since the panels follow it.
        TransformWorld::run(w_.UpdateStatusBar);
        TransformWorld::run(w_.SelectionFollowUp);
        w_.repaint();
        // The record takes its kind and handle from the selection, so it is filled only after that
        // has moved to the copies.
        UndoRecord record = w_.T.make_record(kActionCreate);
        if (ActionCreate *create = record->object_as<ActionCreate>())
            create->SetCreatedEntity(s.CurrSelEntityType, s.CurrSelEntityHandle);
        w_.T.UndoStack->Push(record);
        if (close) close();
    });
}

void DuplicateDialog::cmdCancel_Click() {
    if (close) close();
}

}  // namespace braxel
