#pragma once
// The editor's calls into the engine, one C++ function per use. Errors of the binding (no library,
// a missing entry point) arrive as RunError; the engine's own failures are its results. The plain
// calls, which only forward, are generated from the table of exports (braxel_calls.h: an export's
// @editor field names its call); the calls here adapt.
#include <functional>

#include "braxel_calls.h"
#include "errors/run_error.h"

namespace braxel::engine {

// 0 once the engine has taken the mode (the export gives no result).
int set_coordinates_auto_correct_mode(int mode);
bool is_log_window_visible();
bool is_engine_empty();

// True for the error of an engine library of another version: one without the entry point that
// sets the coordinate auto-correction.
bool is_engine_version_error(const RunError &error);

// Depth of engine calls under way (a box the engine shows in the middle of a call is queued by
// the editor's box handler until the call has returned).
int call_depth();
// Called each time the outermost engine call has returned.
void set_after_call_hook(std::function<void()> hook);

namespace call_count {
extern int depth;
extern bool has_after_hook;
void run_after_hook();
}  // namespace call_count

// Counts an engine call while it runs; the hook runs when the outermost one ends (also by an error).
// Inline: every engine call the editor makes passes through it.
class CallScope {
public:
    CallScope() { ++call_count::depth; }
    ~CallScope() {
        if (--call_count::depth == 0 && call_count::has_after_hook) call_count::run_after_hook();
    }
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;
};

template <class F>
decltype(auto) call(F &&f) {
    CallScope scope;
    return f();
}

}  // namespace braxel::engine
