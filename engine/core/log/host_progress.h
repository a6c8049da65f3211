#pragma once
// Long work tells the host what it is doing and how far it is, through the platform's progress
// callback (vxplatform/host_callbacks.h), in the steps the log window shows: every caption the log
// window is given starts a step ("General", its resting caption, ends one), and work may start a
// step of its own that the log window does not show. Within a step the work counts what it has
// done; the host's percentage comes from that count and never falls, though the log window's own
// bar starts again when it is full.
//
// The host is called at most once per host_progress_interval_ms of the platform's clock, so that
// a fast loop costs it nothing and a slow one still shows movement. A step says whether its work
// can stop; only then does a stop the host asks for reach the work, which must leave the world as
// it was. Elsewhere the host's answer is ignored.
#include <cstdint>

constexpr std::uint32_t host_progress_interval_ms = 50;

// Starts a step at 0 %: the host hears of it now, or with the next report the interval lets
// through. A null caption, or "General", ends the step: nothing is reported until the next one.
void host_progress_step(const char *caption, bool can_stop = false);
// The step's work has done `done` of `total`. True when the host asked to stop and the step can
// stop (the work then stops and undoes what it did).
bool host_progress_advance(long long done, long long total);
// The step's work goes on past the point where it could undo itself: from here on it cannot stop,
// and the host is told so with its next report.
void host_progress_past_stopping();
// Ends the step (as "General" does).
void host_progress_end();
// True when a host listens: work may skip counting its total when none does.
bool host_progress_listened();
