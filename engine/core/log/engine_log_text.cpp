#include "core/log/engine_log_text.h"

#include <cstdio>

#include "core/log/log_files.h"

void write_engine_log_text(const char *text) {
    if (!text) return;
    if (!engine_log()) open_log_files();
    if (std::FILE *log = engine_log()) {
        std::fputs(text, log);
        commit_engine_log();
    }
}
