/* A dialog of drop-down lists that a host shows for the engine (the 3D card's driver selection).
 * Plain C like the other host callbacks: the dialog hands the host functions over its own model.
 * The host shows each list with its label and chosen item, passes every choice of the user to
 * `choose`, and reads all the lists again afterwards (a choice may refill the others). Called from
 * the engine's one thread; the dialog and its texts live only during the call. */
#ifndef VXPLATFORM_CHOICE_DIALOG_H
#define VXPLATFORM_CHOICE_DIALOG_H

#include "vxplatform/api.h"
#include "vxplatform/host_callbacks.h"

#ifdef __cplusplus
extern "C" {
#endif

struct vxp_choice_dialog {
    const char *caption;
    int list_count;
    void *model; /* handed back to every function below */
    const char *(*label)(void *model, int list);
    int (*item_count)(void *model, int list);
    const char *(*item)(void *model, int list, int index);
    int (*chosen)(void *model, int list); /* -1 when no item is chosen */
    void (*choose)(void *model, int list, int index);
};

/* Shows the dialog until the user closes it: VXP_ANSWER_OK or VXP_ANSWER_CANCEL. */
typedef int (*vxp_choice_dialog_callback)(void *user, const struct vxp_choice_dialog *dialog);

/* Installs the callback; NULL restores the default, which answers Cancel at once, so a headless
 * run never blocks and nothing is changed. */
VXP_API void vxp_set_choice_dialog_callback(vxp_choice_dialog_callback callback, void *user);
VXP_API vxp_choice_dialog_callback vxp_get_choice_dialog_callback(void **user);
/* Shows the dialog through the installed callback, or the default. */
VXP_API int vxp_show_choice_dialog(const struct vxp_choice_dialog *dialog);

#ifdef __cplusplus
}
#endif

#endif
