/*
 * Logs the refusal; a NULL export name is printed as empty.
 */
#include "core/frame/not_built.h"

#include "core/log/report.h"

void report_not_built(const char *export_name, const char *subsystem) {
    reportf("%s: not available yet (%s are not built)\n", export_name ? export_name : "", subsystem);
}
