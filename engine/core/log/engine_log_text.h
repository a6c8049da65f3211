#pragma once
// Writes a text unchanged to the engine log only (not to error.log, not the last error, no beep),
// whatever the report switch says. Used for diagnostic dumps that follow a reported line.
void write_engine_log_text(const char *text);
