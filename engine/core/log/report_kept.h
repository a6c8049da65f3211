#pragma once
// Why a task failed, for the host to tell its user: while one of these lives, the first text the
// engine reports is kept besides being written as always. An inner one keeps it instead of an outer.
#include <string>

class first_report_kept {
public:
    first_report_kept();
    ~first_report_kept();
    first_report_kept(const first_report_kept &) = delete;
    first_report_kept &operator=(const first_report_kept &) = delete;

    // The first text reported since it was made ("" while none was).
    const std::string &text() const { return text_; }

private:
    friend void keep_reported_text(const char *text);
    first_report_kept *outer_;
    std::string text_;
};

// Whether a report is being kept: a box that only shows a reported text is then left to the host,
// which tells the task's failures together.
bool reports_kept();
// Hands a reported text to the innermost keeper (the reporter's own call).
void keep_reported_text(const char *text);
