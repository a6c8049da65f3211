/*
 * Keeps the host's choice-dialog callback in one slot and passes dialogs to it; a null dialog or
 * an empty slot answers Cancel.
 */
#include "vxplatform/choice_dialog.h"

#include "vxplatform/host_slot.h"

namespace {

vxp::host_slot<vxp_choice_dialog_callback> dialog_slot;

}  // namespace

extern "C" {

void vxp_set_choice_dialog_callback(vxp_choice_dialog_callback callback, void *user) {
    dialog_slot.set(callback, user);
}

vxp_choice_dialog_callback vxp_get_choice_dialog_callback(void **user) {
    return dialog_slot.get(user);
}

int vxp_show_choice_dialog(const struct vxp_choice_dialog *dialog) {
    if (!dialog || !dialog_slot.callback) return VXP_ANSWER_CANCEL;
    // Every answer but OK becomes Cancel, so callers handle just two outcomes.
    return dialog_slot.callback(dialog_slot.user, dialog) == VXP_ANSWER_OK ? VXP_ANSWER_OK : VXP_ANSWER_CANCEL;
}

}  // extern "C"
