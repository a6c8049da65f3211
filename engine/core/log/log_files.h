#pragma once
// The two log files in one log folder. vornix.log stays open from the engine's start to its close
// and is forced to disk after every message; error.log is opened, appended to and closed for
// every message, so both survive the calling program being killed.
#include <cstdio>
#include <string>

// Chooses the log folder and opens both files with their headers. -1 when the engine log is
// already open or a file cannot be opened (said on standard output), else 0.
int open_log_files();
// Closes the engine log and forgets the log folder; 0 when the log was not open, else 1.
int close_engine_log();

// The open engine log, or nullptr.
std::FILE *engine_log();
// Pushes what was written to the engine log onto the disk (no-op when it is closed).
void commit_engine_log();

// The log folder (no trailing "/"), or nullptr before the logs were first opened.
const char *log_folder();
// Replaces the engine-owned copy of the log folder; nullptr forgets it.
void set_log_folder(const char *folder);
// "<log folder>/<name>".
std::string log_file_path(const char *name);

// The folder the logs would go to now: the current directory unless its path names a desktop or
// a system folder or it cannot be written; then the system folder; then the last resort.
std::string choose_log_folder();
