/*
 * Lets callers show, hide, feed and retitle the log window. The setters write into the shared
 * log_window record, from which the paint routine works out the percentage and text. While the
 * visible word is 0 that routine paints nothing, but the stored values stay for a later paint.
 */
#include "core/log/log_window.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"
#include "vornix_impl_log.h"

namespace {

// The result has two meanings: the stored value when full screen skips the paint, else 1 or 0 for
// painted or not. With target 200, progress 50 is painted as 25 %.
int store_and_paint(int &field, int value) {
    field = value;
    // The card's full screen covers the log window: nothing to paint.
    if (engine_settings.card_3d && render_settings.card.full_screen) return value;
    return log_window_paint_progress();
}

}  // namespace

namespace vornix_impl {

int VORNIX_engine_set_log_window_visible(const char *) {
    // Fetched before the visible word changes, so a window first made here starts hidden unless
    // the word was already 1.
    const vxp::window_id window = get_log_window();
    log_window.visible = 1;
    return window && vxp::show_window(window, true) ? 1 : 0;
}

void VORNIX_engine_hide_log_window(const char *) {
    // Tests the record directly, since get_log_window would create a window just to hide it.
    if (log_window.window) vxp::show_window(log_window.window, false);
    log_window.visible = 0;
}

int VORNIX_engine_is_log_window_visible(const char *) { return log_window.visible; }
int VORNIX_engine_get_log_window_progress(const char *) { return log_window.progress; }
int VORNIX_engine_get_log_window_target(const char *) { return log_window.target; }

int VORNIX_engine_set_log_window_progress(const char *, int progress) {
    return store_and_paint(log_window.progress, progress);
}

int VORNIX_engine_set_log_window_target(const char *, int target) { return store_and_paint(log_window.target, target); }

// The visible word is left alone, so while it is nonzero the next paint makes a new window.
int VORNIX_engine_log_window_minimize(const char *) { return destroy_log_window(); }

// Also the body of VORNIX_engine_log_window_set_text and VORNIX_engine_log_window_set_title.
void VORNIX_engine_log_window_output(const char *, const char *text) {
    const vxp::window_id window = get_log_window();
    if (!window) return;
    vxp::set_window_title(window, text ? text : "");
    if (log_window.visible == 1) vxp::show_window(window, true);
}

uint32_t VORNIX_engine_log_window_get_hwnd(const char *) { return get_log_window(); }

void VORNIX_engine_set_log_window_display_hook(const char *, vornix_log_window_display_hook hook, void *user) {
    if (!hook) {
        set_log_window_paint_hook({});
        return;
    }
    // Captures the `user` pointer itself, so what it points to must outlive the hook.
    set_log_window_paint_hook([hook, user](const log_window_display &shown) {
        hook(user, shown.text.c_str(), shown.percentage, shown.bar_fraction);
    });
}

}  // namespace vornix_impl
