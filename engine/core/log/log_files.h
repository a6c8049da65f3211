#pragma once
// The two log files in one log folder. Both stay open from the engine's start to its close; every
// message is handed to the kernel before its report returns, so both survive the calling program
// being killed. They are forced onto the disk itself when they are closed (see log_files.cpp).
#include <cstdio>
#include <string>

// Chooses the log folder and opens both files with their headers. -1 when the engine log is
// already open or a file cannot be opened (said on standard output), else 0.
int open_log_files();
// Forces both logs onto the disk, closes them and forgets the log folder; 0 when the engine log
// was not open, else 1.
int close_engine_log();

// The open engine log, or nullptr.
std::FILE *engine_log();
// Hands what was written to the engine log to the kernel (no-op when it is closed).
void commit_engine_log();

// The open error.log. When opening the logs could not create it, each call tries again to open it
// for appending (the folder may have become writable); nullptr when that fails too.
std::FILE *error_log();
// Hands what was written to error.log to the kernel (no-op when it is closed).
void commit_error_log();

// The log folder (no trailing "/"), or nullptr before the logs were first opened.
const char *log_folder();
// Replaces the engine-owned copy of the log folder; nullptr forgets it.
void set_log_folder(const char *folder);
// "<log folder>/<name>".
std::string log_file_path(const char *name);

// The folder the logs would go to now: the current directory unless its path names a desktop or
// a system folder or it cannot be written; then the system folder; then the last resort.
std::string choose_log_folder();
