#include "core/log/engine_log_text.h"

#include <cstdio>

// Stand-in until the engine log file is kept open by the log code: the text goes where
// report_error's stand-in sends its lines.
void write_engine_log_text(const char *text) {
    if (text) std::fputs(text, stderr);
}
