#include <cstdio>
#include <cstring>

#include "core/log/log_files.h"
#include "core/log/report.h"
#include "core/log/report_internal.h"
#include "core/log/report_held.h"
#include "core/log/report_kept.h"
#include "vxplatform/sound.h"

namespace {

constexpr unsigned too_many_messages = 20000000;
constexpr int beep_limit = 201;  // per library load, so a flood of errors cannot beep forever
constexpr std::size_t last_error_size = 60;

char last_error[last_error_size];
unsigned message_count = 0;
int reporting = 0;  // 1 while a report is written: a report raised inside it goes to the engine log only
int speaker = 1;
int beeps_given = 0;
report_listener listener;
first_report_kept *innermost_keeper = nullptr;
// The holder of this thread's reports, if one lives (a worker's).
thread_local reports_held *held_here = nullptr;

void keep_as_last_error(const char *text) {
    std::strncpy(last_error, text, last_error_size - 1);
    last_error[last_error_size - 1] = '\0';
}

void beep_for_error() {
    if (speaker != 1 || beeps_given >= beep_limit) return;  // only the word 1 means "beep"
    ++beeps_given;
    // The platform directly: the system helpers report through the log, which lies below them.
    vxp::beep_tone(200, 50);
    vxp::beep_default();
    if (beeps_given == beep_limit) speaker = 0;
}

// Counts the message; false when it is not to be written (the limit is reached or passed).
bool count_message() {
    if (message_count > too_many_messages) return false;
    if (++message_count < too_many_messages) return true;
    char notice[64];
    std::snprintf(notice, sizeof notice, "Too many errors (%d)\n", static_cast<int>(too_many_messages));
    message_count -= 10;
    report_error(1, notice);  // re-entered: lands in the engine log only
    message_count += 10 + 1;  // from now on every report returns at once
    return false;
}

}  // namespace

// Both severities are written alike.
void report_error(int severity, const char *text) {
    if (!text) text = "";
    if (held_here) {
        held_here->texts_.push_back({held_here->tag_, severity, text});
        return;
    }
    if (listener) listener(text);
    keep_reported_text(text);
    if (reporting) {
        if (std::FILE *log = engine_log()) std::fprintf(log, "\n%s\n", text);
        return;
    }
    reporting = 1;
    if (!engine_log()) open_log_files();
    keep_as_last_error(text);
    if (!count_message()) {
        commit_engine_log();
        reporting = 0;
        return;
    }
    // Without error.log nothing is written anywhere, not even to the engine log.
    std::FILE *errors = error_log();
    if (!errors) {
        reporting = 0;
        return;
    }
    if (std::FILE *log = engine_log()) std::fputs(text, log);
    std::fputs(text, errors);
    beep_for_error();
    // Both reach the kernel before the report returns (log_files.cpp says why not the disk).
    commit_engine_log();
    commit_error_log();
    reporting = 0;
}

const char *last_error_text() { return last_error; }

int set_speaker_mode(int value) {
    speaker = value;
    return value;
}

void reset_error_reporter(unsigned messages_so_far) {
    last_error[0] = '\0';
    message_count = messages_so_far;
    reporting = 0;
    speaker = 1;
    beeps_given = 0;
}

report_listener set_report_listener(report_listener l) {
    report_listener previous = std::move(listener);
    listener = std::move(l);
    return previous;
}

void tell_report_listener(const char *text) {
    if (listener) listener(text);
}

reports_held::reports_held() : outer_(held_here) { held_here = this; }

reports_held::~reports_held() { held_here = outer_; }

first_report_kept::first_report_kept() : outer_(innermost_keeper) { innermost_keeper = this; }

first_report_kept::~first_report_kept() { innermost_keeper = outer_; }

bool reports_kept() { return innermost_keeper != nullptr; }

void keep_reported_text(const char *text) {
    if (innermost_keeper && innermost_keeper->text_.empty() && text) innermost_keeper->text_ = text;
}
