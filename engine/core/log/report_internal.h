#pragma once
// The error reporter's own state, for the exports of the log and for tests.

// The last reported text: its first 59 characters, NUL-terminated.
const char *last_error_text();
// Stores the speaker word (1: beep on every reported error); returns it.
int set_speaker_mode(int value);
// Puts the reporter back as loading the library left it, with the message counter at
// `messages_so_far` (tests start near the limit of messages this way).
void reset_error_reporter(unsigned messages_so_far = 0);

#include <functional>
// Tests watch what is reported: the listener sees the text of every call of report_error and of
// write_engine_log_text.
// An empty function stops watching; returns the previous listener.
using report_listener = std::function<void(const char *text)>;
report_listener set_report_listener(report_listener listener);
// Hands a text to the listener, if one is installed.
void tell_report_listener(const char *text);
