/*
 * Passes a text to the report listener, then to the engine log, opening the logs first if needed.
 */
#include "core/log/engine_log_text.h"

#include <cstdio>

#include "core/log/log_files.h"
#include "core/log/report_internal.h"

void write_engine_log_text(const char *text) {
    if (!text) return;
    tell_report_listener(text);
    if (!engine_log()) open_log_files();
    if (std::FILE *log = engine_log()) {
        std::fputs(text, log);
        commit_engine_log();
    }
}
