#pragma once
// The error trail. An inner procedure wraps its body in trap(): an error leaving it gains the line
// "Braxel.<object>.<procedure>" and goes on to the caller. An event handler or menu command wraps
// its body in trap_report(): the error, with the handler's line added, is reported (error log and
// error window) and nothing leaves the handler, so no exception ever reaches Qt.
#include <string>
#include <utility>

#include "errors/run_error.h"

namespace braxel {

// The source of errors the editor raises itself, before any trail line replaces it.
const std::string &default_error_source();

// The source with one more trail line: the first line replaces the default source, later ones are
// appended after CR LF.
std::string add_to_error_trail(const std::string &source, const std::string &object,
                               const std::string &procedure);

// Logs the error as an "Error:" entry and shows the error window. Never throws.
void report_unexpected_error(int number, const std::string &description, const std::string &source) noexcept;

// Shows the error window with `message` as its text; nothing is logged. Never throws.
void show_error_message(const std::string &message) noexcept;

// Runs the body; an error leaving it is shown by its description alone in the error window (no
// log entry, no trail) and cleared.
template <class F>
void trap_show(F &&body) noexcept {
    try {
        std::forward<F>(body)();
    } catch (...) {
        show_error_message(current_as_run_error().description);
    }
}

template <class F>
decltype(auto) trap(const char *object, const char *procedure, F &&body) {
    try {
        return std::forward<F>(body)();
    } catch (...) {
        RunError e = current_as_run_error();
        e.source = add_to_error_trail(e.source, object, procedure);
        throw e;
    }
}

template <class F>
void trap_report(const char *object, const char *procedure, F &&body) noexcept {
    try {
        std::forward<F>(body)();
    } catch (...) {
        RunError e = current_as_run_error();
        std::string source;
        try {
            source = add_to_error_trail(e.source, object, procedure);
        } catch (...) {
            source = e.source;
        }
        report_unexpected_error(e.number, e.description, source);
    }
}

}  // namespace braxel
