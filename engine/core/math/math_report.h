#pragma once
// How the math library speaks: every problem is one line through report_error, an error with
// severity 1 and a warning with severity 2, and only while the engine-wide report switch is on.

void math_error(const char *text);
void math_warning(const char *text);
void math_errorf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Writes text to the engine log whatever the report switch says (for diagnostic dumps that
// follow a warning).
void math_log_text(const char *text);

// Kinds of floating-point library errors, as the run time numbers them.
enum math_library_error_kind {
    MATH_DOMAIN_ERROR = 1,
    MATH_SINGULARITY_ERROR = 2,
    MATH_OVERFLOW_ERROR = 3,
    MATH_UNDERFLOW_ERROR = 4,
    MATH_TOTAL_LOSS_OF_SIGNIFICANCE = 5,
    MATH_PARTIAL_LOSS_OF_SIGNIFICANCE = 6,
};

// The text reported for one kind of floating-point library error (any unknown kind has its own).
const char *math_library_error_text(int kind);
// The run time's math error hook: reports the kind's text as an error and returns 0, so the run
// time's default result stands.
int math_library_error_hook(int kind);
