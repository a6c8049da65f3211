/*
 * Formats printf-style reports into one string for report_error, and shows the modal warning
 * boxes.
 */
#include "core/log/report.h"

#include <cstdio>
#include <string>

#include "vxplatform/messages.h"

int report_switch = 1;

void vreportf(const char *format, va_list args) {
    if (!report_switch) return;
    // The measuring pass uses up its argument list, so it runs on a copy and leaves `args` for the
    // real one.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return;
    std::string text(static_cast<size_t>(n), '\0');
    // "n=%d" with 12 gives n = 4; the size passed is 5, which leaves room for the terminator.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    report_error(1, text.c_str());
}

void reportf(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vreportf(format, args);
    va_end(args);
}

int show_warning_box(const char *text) { return show_warning_box_with_caption(text, "Warning"); }

int show_warning_box_with_caption(const char *text, const char *caption) {
    vxp::box_request r;
    r.text = text ? text : "";
    r.caption = caption ? caption : "";
    r.icon = vxp::box_icon::warning;
    r.system_modal = true;
    return vxp::show_box(r);
}
