#include "core/log/log_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/log/host_progress.h"
#include "vxplatform/clock.h"

log_window_record log_window;

namespace {

constexpr const char *waiting_text = "        Please be patient, I'm working on it ...";
constexpr int waiting_window = 6;
constexpr std::uint32_t unchanged_repaint_ms = 200;
// The window's size: 175 x 170 dialog units of its 8-point font.
constexpr int window_width = 262;
constexpr int window_height = 276;

log_window_display display;
log_window_paint_hook paint_hook;

// Six characters of the waiting text from `start`, wrapping round to its beginning.
std::string waiting_slice(int start) {
    const int length = static_cast<int>(std::strlen(waiting_text));
    std::string slice;
    for (int i = 0; i < waiting_window; ++i) slice += waiting_text[(start + i) % length];
    return slice;
}

std::string progress_text(int percentage) {
    const char *caption = log_window.caption ? log_window.caption : "";
    char text[256];
    if (percentage != 0) {
        std::snprintf(text, sizeof text, "%s %d%%", caption, percentage);
        log_window.scroll_position = 0;
    } else {
        std::snprintf(text, sizeof text, "%s %d%%    %s", caption, 0,
                      waiting_slice(log_window.scroll_position).c_str());
        log_window.scroll_position = (log_window.scroll_position + 1) % static_cast<int>(std::strlen(waiting_text));
    }
    return text;
}

}  // namespace

vxp::window_id get_log_window() {
    if (vxp::is_window(log_window.window)) return log_window.window;
    vxp::window_desc desc;
    desc.class_name = "LogWinClass";
    desc.title = "vornix Graphics Engine";
    desc.x = 100;
    desc.y = 100;
    desc.width = window_width;
    desc.height = window_height;
    desc.visible = log_window.visible == 1;
    // The window has no logo picture here: a host draws what it likes in its top part.
    log_window.window = vxp::create_window(desc);
    return log_window.window;
}

int destroy_log_window() {
    if (!log_window.window) return 0;
    const bool destroyed = vxp::destroy_window(log_window.window);
    log_window.window = 0;
    return destroyed ? 1 : 0;
}

void log_window_set_progress_caption(const char *caption) {
    // Copied before the old caption is freed: `caption` may be the stored caption itself. The
    // plain heap, not the engine allocator, which lies above the log. A failed copy keeps the old.
    char *copy = caption ? strdup(caption) : nullptr;
    if (caption && !copy) return;
    std::free(log_window.caption);
    log_window.caption = copy;
    log_window.caption_changed = 1;
    // The host sees the same steps, whether or not the window is shown. It reads the copy:
    // `caption` may be the stored caption just freed.
    host_progress_step(copy);
    log_window_paint_progress();
}

int log_window_update_progress() { return log_window_paint_progress(); }

int log_window_paint_progress() {
    if (log_window.visible == 0) return 0;
    if (log_window.target <= 0) log_window.target = 100;
    const vxp::window_id window = get_log_window();
    if (!window) return 0;

    const int target = log_window.target;
    if (log_window.progress > target) log_window.progress = (log_window.progress - 1) % target + 1;
    int percentage = static_cast<int>(static_cast<long long>(log_window.progress) * 100 / target);
    if (percentage < 0) percentage = 0;

    if (percentage == log_window.last_percentage && !log_window.caption_changed) {
        const std::uint32_t now = vxp::tick_count();
        if (now - log_window.last_paint_time < unchanged_repaint_ms) return 0;
        log_window.last_paint_time = now;
    }
    log_window.last_percentage = percentage;
    log_window.caption_changed = 0;

    display.text = progress_text(percentage);
    display.percentage = percentage;
    display.bar_fraction = percentage / 100.0;
    ++display.paints;
    vxp::show_window(window, true);
    if (paint_hook) paint_hook(display);
    return 1;
}

void log_window_free_caption() {
    std::free(log_window.caption);
    log_window.caption = nullptr;
}

const log_window_display &log_window_last_display() { return display; }

void set_log_window_paint_hook(log_window_paint_hook hook) { paint_hook = std::move(hook); }
