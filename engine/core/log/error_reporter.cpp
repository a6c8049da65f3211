#include <cstdio>

#include "core/log/report.h"

// Placeholder until the log files exist: the text goes to standard error.
void report_error(int severity, const char *text) {
    if (text) std::fputs(text, stderr);
}
