/* The public header is plain C: a C program can include it and take every export's address. */
#include "vornix.h"

#define VORNIX_EXPORT(name, result, params, args) (void (*)(void))name,
void (*const vornix_header_check_exports[])(void) = {
#include "vornix_exports.inc"
};
#undef VORNIX_EXPORT

/* The host callbacks install from C. */
#include "vxplatform/host_callbacks.h"

static int answer_ok(void *user, const struct vxp_box *box) { return (void)user, (void)box, VXP_ANSWER_OK; }
static int go_on(void *user, const char *what, int percent, int can_stop) {
    return (void)user, (void)what, (void)percent, (void)can_stop, 0;
}
static void draw(void *user, const char *text, int percentage, double bar) { (void)user, (void)text, (void)percentage, (void)bar; }

void vornix_header_check_callbacks(void) {
    vxp_set_box_callback(answer_ok, 0);
    vxp_set_progress_callback(go_on, 0);
    VORNIX_engine_set_log_window_display_hook(draw, 0);
}

/* The driver dialog's host installs from C too. */
#include "vxplatform/choice_dialog.h"

static int cancel(void *user, const struct vxp_choice_dialog *dialog) { return (void)user, (void)dialog, VXP_ANSWER_CANCEL; }

void vornix_header_check_choice_dialog(void) { vxp_set_choice_dialog_callback(cancel, 0); }
