#include "core/log/log_window.h"
#include "vornix.h"

namespace {

int store_and_paint(int &field, int value) {
    field = value;
    // LATER(card): in the 3D card's full-screen mode the repaint is skipped here and `value` returned.
    return log_window_paint_progress();
}

void set_title(const char *text) {
    const vxp::window_id window = get_log_window();
    if (!window) return;
    vxp::set_window_title(window, text ? text : "");
    if (log_window.visible == 1) vxp::show_window(window, true);
}

}  // namespace

int VORNIX_engine_set_log_window_visible(void) noexcept {
    const vxp::window_id window = get_log_window();
    log_window.visible = 1;
    return window && vxp::show_window(window, true) ? 1 : 0;
}

void VORNIX_engine_hide_log_window(void) noexcept {
    if (log_window.window) vxp::show_window(log_window.window, false);
    log_window.visible = 0;
}

int VORNIX_engine_is_log_window_visible(void) noexcept { return log_window.visible; }
int VORNIX_engine_get_log_window_progress(void) noexcept { return log_window.progress; }
int VORNIX_engine_get_log_window_target(void) noexcept { return log_window.target; }

int VORNIX_engine_set_log_window_progress(int progress) noexcept {
    return store_and_paint(log_window.progress, progress);
}

int VORNIX_engine_set_log_window_target(int target) noexcept { return store_and_paint(log_window.target, target); }

int VORNIX_engine_log_window_minimize(void) noexcept { return destroy_log_window(); }

void VORNIX_engine_log_window_output(const char *text) noexcept { set_title(text); }
void VORNIX_engine_log_window_set_text(const char *text) noexcept { set_title(text); }
void VORNIX_engine_log_window_set_title(const char *text) noexcept { set_title(text); }

uint32_t VORNIX_engine_log_window_get_hwnd(void) noexcept { return get_log_window(); }
