#include "vxplatform/choice_dialog.h"

namespace {

vxp_choice_dialog_callback dialog_callback = nullptr;
void *dialog_user = nullptr;

}  // namespace

extern "C" {

void vxp_set_choice_dialog_callback(vxp_choice_dialog_callback callback, void *user) {
    dialog_callback = callback;
    dialog_user = callback ? user : nullptr;
}

vxp_choice_dialog_callback vxp_get_choice_dialog_callback(void **user) {
    if (user) *user = dialog_user;
    return dialog_callback;
}

int vxp_show_choice_dialog(const struct vxp_choice_dialog *dialog) {
    if (!dialog || !dialog_callback) return VXP_ANSWER_CANCEL;
    return dialog_callback(dialog_user, dialog) == VXP_ANSWER_OK ? VXP_ANSWER_OK : VXP_ANSWER_CANCEL;
}

}  // extern "C"
