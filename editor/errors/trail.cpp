#include "errors/trail.h"

#include "errors/err_log.h"
#include "errors/error_window.h"

namespace braxel {

namespace {
const char *const kProduct = "Braxel";
}

const std::string &default_error_source() {
    static const std::string source = "braxel";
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

void show_error_message(const std::string &message) noexcept {
    try {
        ErrorFormState &state = error_form_state();
        state.ErrorFormMessage = message;
        if (state.showing) return;
        state.showing = true;
        try {
            if (ErrorWindowView *view = error_window_view()) view->show_modal();
            else show_error_boxes();
        } catch (...) {
        }
        state.showing = false;
    } catch (...) {
    }
}

}  // namespace braxel
