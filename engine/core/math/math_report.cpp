/*
 * Carries the math library's messages to the engine's reporter. math_error and math_warning pass
 * through one gate that looks at report_switch, while math_errorf hands its arguments to vreportf
 * and math_log_text writes straight to the engine log.
 */
#include "core/math/math_report.h"

#include <cstdarg>
#include <cstdio>

#include "core/log/report.h"
#include "core/log/engine_log_text.h"

namespace {
void report_with_switch(int severity, const char *text) {
    // The switch is read at the moment of the call; a text that arrives while it is off is
    // dropped, not saved for later.
    if (report_switch) report_error(severity, text);
}
}  // namespace

void math_error(const char *text) { report_with_switch(1, text); }
void math_warning(const char *text) { report_with_switch(2, text); }

void math_errorf(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vreportf(format, args);
    va_end(args);
}

void math_log_text(const char *text) { write_engine_log_text(text); }

const char *math_library_error_text(int kind) {
    // The results are string literals: they stay valid for the whole run and must not be freed.
    switch (kind) {
    case MATH_DOMAIN_ERROR: return "_matherr: Domain Error\n";
    case MATH_SINGULARITY_ERROR: return "_matherr: Singularity Error\n";
    case MATH_OVERFLOW_ERROR: return "_matherr: Overflow Error\n";
    case MATH_UNDERFLOW_ERROR: return "_matherr: Underflow Error\n";
    case MATH_TOTAL_LOSS_OF_SIGNIFICANCE: return "_matherr: Total loss of significance\n";
    case MATH_PARTIAL_LOSS_OF_SIGNIFICANCE: return "_matherr: Partial Loss of significance\n";
    default: return "_matherr: Some other math error\n";
    }
}

int math_library_error_hook(int kind) {
    math_error(math_library_error_text(kind));
    return 0;
}
