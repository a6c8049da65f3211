#pragma once
// Exports whose worker belongs to a subsystem that is not built yet refuse after their checks: one
// log line naming the export and the missing subsystem, and the export's failure value, never a
// silent success.

// Writes "<export_name>: not available yet (<subsystem> are not built)" to the logs; returns
// `failure` so that a refusal is one statement.
template <typename T>
T refuse_not_built(const char *export_name, const char *subsystem, T failure);

void report_not_built(const char *export_name, const char *subsystem);

template <typename T>
T refuse_not_built(const char *export_name, const char *subsystem, T failure) {
    report_not_built(export_name, subsystem);
    return failure;
}
