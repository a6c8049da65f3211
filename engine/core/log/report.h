#pragma once
// The engine's one diagnostic channel: every failure becomes one line handed to report_error,
// which keeps it as the last error, writes it to vornix.log and error.log, and beeps.
#include <cstdarg>

// The engine-wide report switch: report sites test it before they report (reportf does).
extern int report_switch;

// Severity 1 is an error, 2 a warning; both are written the same way. The text is written as is.
void report_error(int severity, const char *text);
// printf-style; reports with severity 1 when the report switch is on.
void reportf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void vreportf(const char *format, va_list args);

// The system-modal warning boxes of the checks and guards; return the box's answer.
int show_warning_box(const char *text);
int show_warning_box_with_caption(const char *text, const char *caption);
