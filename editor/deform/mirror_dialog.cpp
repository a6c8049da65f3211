/*
 * Previews a mirror on the selected group itself, or on a copy of it, until Ok records it or
 * Cancel undoes it. AxisScale holds the factors now applied to the group in MirrorGroup, so a
 * change of axis takes the old mirror off before applying the new one. Ok and Cancel both end in
 * finish, which resets the state and then calls close.
 */
#include "deform/mirror_dialog.h"

#include "deform/deform_records.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "locale/locale_resources.h"
#include "undo/undo_stack.h"

namespace braxel {

using maths::Vec3;

// The table turns the option into axis bits: option 5 gives 5 = 1 + 4, so x and z flip and the
// result is (-1, 1, -1). An index outside 0 to 6 falls back to X.
Vec3 MirrorDialog::option_scale(int index) {
    static const int axes[7] = {1, 2, 4, 3, 6, 5, 7};  // bit 1 x, 2 y, 4 z
    int bits = index >= 0 && index < 7 ? axes[index] : 1;
    return {bits & 1 ? -1.0 : 1.0, bits & 2 ? -1.0 : 1.0, bits & 4 ? -1.0 : 1.0};
}

void MirrorDialog::MirrorObjects(const std::function<void()> &show) {
    trap_report("Form1", "MirrorObjects", [&] {
        if (w_.Selection.CurrSelEntityType != kEntityGroup) {
            if (w_.Inform) w_.Inform(message(63), message(87));
            return;
        }
        if (show) show();
    });
}

void MirrorDialog::Form_Load() {
    trap_report("formMirror", "Form_Load", [&] {
        opnAxis = 0;
        chkCopy = false;
        open_ = true;
        if (!w_.WorldLoaded) return;
        MirrorGroup = w_.Selection.CurrSelEntityHandle;
        Mirror();
    });
}

void MirrorDialog::Mirror() {
    trap("formMirror", "Mirror", [&] {
        AxisScale = option_scale(opnAxis);
        ::braxel::MirrorGroup(MirrorGroup, AxisScale);
        w_.repaint();
    });
}

// A mirror is its own inverse: factors of -1 and 1 applied twice multiply out to 1. A zero product
// means no mirror is applied, so there is nothing to undo.
void MirrorDialog::RestoreToOriginal() {
    trap("formMirror", "RestoreToOriginal", [&] {
        if (AxisScale[0] * AxisScale[1] * AxisScale[2] == 0) return;
        ::braxel::MirrorGroup(MirrorGroup, AxisScale);
    });
}

void MirrorDialog::opnAxis_Click(int index) {
    trap_report("formMirror", "opnAxis_Click", [&] {
        if (index < 0 || index > 6 || !open_) return;
        // Must run while AxisScale still holds the old factors, because Mirror overwrites them.
        RestoreToOriginal();
        opnAxis = index;
        Mirror();
    });
}

void MirrorDialog::chkCopy_Click(bool ticked) {
    trap_report("formMirror", "chkCopy_Click", [&] {
        if (!open_ || ticked == chkCopy || !w_.WorldLoaded) return;
        const std::uint32_t selected = w_.Selection.CurrSelEntityHandle;
        if (ticked) {
            // The source is put back first, so the copy starts unmirrored and Cancel later only
            // has to delete it.
            RestoreToOriginal();
            std::uint32_t copy = engine::group_duplicate_tree(selected);
            if (!copy) raise_error(5, "The group could not be copied.");
            chkCopy = true;
            MirrorGroup = copy;
            engine::group_set_father(copy, w_.root());
            engine::group_set_name(copy, engine::entity_name(selected) + "_Mirror");
        } else {
            engine::group_delete_members(MirrorGroup);
            chkCopy = false;
            MirrorGroup = selected;
        }
        Mirror();
    });
}

void MirrorDialog::cmdOk_Click() {
    trap_report("formMirror", "cmdOk_Click", [&] {
        if (!open_) return;
        UndoRecord record = w_.T.make_record(kActionMirror);
        // Recorded while the selection still names the source; switch_selected_group below moves
        // it to the copy.
        if (ActionMirror *m = record->object_as<ActionMirror>())
            m->SetParameters(w_.Selection.CurrSelEntityHandle, MirrorGroup, AxisScale);
        w_.T.UndoStack->Push(record);
        if (chkCopy) {
            if (w_.AddGroupNode) w_.AddGroupNode(MirrorGroup);
            // The copy is the selected group; the name box, colour, Dynamic box and tree follow it.
            w_.switch_selected_group(MirrorGroup, false);
            w_.repaint();
        }
        finish();
    });
}

void MirrorDialog::cmdCancel_Click() {
    trap_report("formMirror", "cmdCancel_Click", [&] {
        if (!open_) return;
        if (chkCopy) {
            engine::group_delete_members(MirrorGroup);
            MirrorGroup = w_.Selection.CurrSelEntityHandle;
        } else {
            RestoreToOriginal();
        }
        w_.repaint();
        finish();
    });
}

void MirrorDialog::Form_Unload() {
    // The close box acts as Cancel: no mirror and no copy stays unrecorded.
    if (open_) cmdCancel_Click();
    AxisScale = {0, 0, 0};
    open_ = false;
}

void MirrorDialog::finish() {
    // Cleared before close runs, so a Form_Unload reached from there does not cancel what Ok has
    // just recorded.
    open_ = false;
    AxisScale = {0, 0, 0};
    if (close) close();
}

}  // namespace braxel
