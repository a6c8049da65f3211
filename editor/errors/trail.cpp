#include "errors/trail.h"

#include "errors/err_log.h"
#include "errors/error_window.h"

namespace braxel {

namespace {
const char *const kProduct = "Braxel";
}

const std::string &default_error_source() {
    // Never destroyed: a plug-in that kept the host may call it from its exit handler.
    static const std::string &source = *new std::string("braxel");
    return source;
}

std::string add_to_error_trail(const std::string &source, const std::string &object,
                               const std::string &procedure) {
    std::string line = std::string(kProduct) + "." + object + "." + procedure;
    if (source == default_error_source() || source.empty()) return line;
    return source + "\r\n" + line;
}

void report_unexpected_error(int number, const std::string &description, const std::string &source) noexcept {
    try {
        std::string message = "Unexpected error found " + std::to_string(number) + "\r\n " + description +
                              "\r\n " + source;
        try {
            if (ErrLog *log = app_err_log()) log->LogEvent(message, 1);
        } catch (...) {
            // A log that cannot be written costs the entry; the window still shows.
        }
        show_error_message(message);
    } catch (...) {
    }
}

namespace {

int g_no_nested_loops = 0;
bool g_window_waiting = false;
std::function<void(std::function<void()>)> g_post;

// Shows the window with the current message, unless one is up already.
void show_window() {
    ErrorFormState &state = error_form_state();
    if (state.showing) return;
    state.showing = true;
    try {
        if (ErrorWindowView *view = error_window_view()) view->show_modal();
        else show_error_boxes();
    } catch (...) {
    }
    state.showing = false;
}

void show_waiting_window() noexcept;

void post_waiting_window() {
    if (!g_post) return;  // shown when the last hold ends
    try {
        g_post([] { show_waiting_window(); });
    } catch (...) {
    }
}

void show_waiting_window() noexcept {
    if (!g_window_waiting) return;
    // Still inside such an event (a paint that runs the posted tasks): later again.
    if (g_no_nested_loops > 0) return post_waiting_window();
    g_window_waiting = false;
    try {
        show_window();
    } catch (...) {
    }
}

}  // namespace

NoNestedLoops::NoNestedLoops() { ++g_no_nested_loops; }
NoNestedLoops::~NoNestedLoops() {
    if (--g_no_nested_loops == 0 && g_window_waiting && !g_post) show_waiting_window();
}
bool nested_loops_allowed() { return g_no_nested_loops == 0; }
void set_report_poster(std::function<void(std::function<void()>)> post) { g_post = std::move(post); }

void show_error_message(const std::string &message) noexcept {
    try {
        ErrorFormState &state = error_form_state();
        state.ErrorFormMessage = message;
        if (state.showing) return;
        if (g_no_nested_loops > 0) {
            // One window for what arrives meanwhile, with the last message, as for reports during
            // a window that is up.
            if (!g_window_waiting) {
                g_window_waiting = true;
                post_waiting_window();
            }
            return;
        }
        show_window();
    } catch (...) {
    }
}

}  // namespace braxel
