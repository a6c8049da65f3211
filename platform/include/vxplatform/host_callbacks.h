/* The callbacks a host (the editor, a plug-in's host, a test) installs so that the engine and the
 * framework can ask the user and show progress. Plain C: no C++ type crosses this boundary, so any
 * program can install them. Each slot holds one callback and an opaque user pointer handed back on
 * every call; installing replaces the previous callback, NULL restores the default. Like the
 * engine, these are called from the engine's one thread. */
#ifndef VXPLATFORM_HOST_CALLBACKS_H
#define VXPLATFORM_HOST_CALLBACKS_H

#include "vxplatform/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- message boxes ---- */

enum vxp_box_icon_kind { VXP_ICON_NONE, VXP_ICON_INFORMATION, VXP_ICON_WARNING, VXP_ICON_ERROR, VXP_ICON_QUESTION };
enum vxp_box_button_set { VXP_BUTTONS_OK, VXP_BUTTONS_OK_CANCEL, VXP_BUTTONS_YES_NO, VXP_BUTTONS_YES_NO_CANCEL };

/* The answers a box gives. */
#define VXP_ANSWER_OK 1
#define VXP_ANSWER_CANCEL 2
#define VXP_ANSWER_YES 6
#define VXP_ANSWER_NO 7

/* One box. The texts live only during the call. system_modal is 1 for the engine's warning boxes,
 * which are to stay above every window of the program. */
struct vxp_box {
    const char *text;
    const char *caption;
    int icon;         /* enum vxp_box_icon_kind */
    int buttons;      /* enum vxp_box_button_set */
    int system_modal; /* 0 or 1 */
    int default_answer; /* the button Enter picks and a box nobody sees answers (VXP_ANSWER_...);
                           0: the set's first button (OK, or Yes) */
};

/* Shows the box and returns the answer (VXP_ANSWER_...). A host must not re-enter the engine from
 * inside it (queue the box and show it once the engine's call has returned, answering OK). */
typedef int (*vxp_box_callback)(void *user, const struct vxp_box *box);

/* Installs the box callback; NULL restores the default, which writes the box as one line to
 * standard error and answers its default (OK, or Yes for a yes/no box, unless the box names
 * another), so nothing blocks a headless run. */
VXP_API void vxp_set_box_callback(vxp_box_callback callback, void *user);
/* The installed callback (NULL for the default) and, when user is not NULL, its user pointer. */
VXP_API vxp_box_callback vxp_get_box_callback(void **user);
/* Shows a box through the installed callback, or the default. */
VXP_API int vxp_show_box(const struct vxp_box *box);

/* ---- progress ---- */

/* Long work (world loads, saves, BSP and speed-database builds, light maps) tells the host what it
 * is doing ("Load world") and how far it is (0 to 100, never falling within one step), at most
 * about 20 times a second. can_stop is 1 for work that honours a request to stop (and then leaves
 * the world as it was before it began); the callback returns 0 to go on, any other value to ask
 * the work to stop, which work with can_stop 0 ignores. A host must not re-enter the engine from
 * inside it. */
typedef int (*vxp_progress_callback)(void *user, const char *what, int percent, int can_stop);

/* Installs the progress callback; NULL removes it (progress is then not shown anywhere). */
VXP_API void vxp_set_progress_callback(vxp_progress_callback callback, void *user);
VXP_API vxp_progress_callback vxp_get_progress_callback(void **user);
/* Hands the progress to the installed callback: its answer, or 0 when none is installed. */
VXP_API int vxp_report_progress(const char *what, int percent, int can_stop);

/* ---- the search for a multiplayer session ---- */

/* While a join searches for its host, the callback is called every 50 ms with the status text
 * ("Searching Session..."), so that a host can show it with a Cancel button; a non-zero answer
 * cancels the search. Without a callback the search goes on until the host answers or 10 s have
 * passed. */
typedef int (*vxp_session_search_callback)(void *user, const char *status);

/* Installs the search callback; NULL removes it. */
VXP_API void vxp_set_session_search_callback(vxp_session_search_callback callback, void *user);
VXP_API vxp_session_search_callback vxp_get_session_search_callback(void **user);

#ifdef __cplusplus
}
#endif

#endif
