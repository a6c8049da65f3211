#pragma once
// The editor's calls into the engine, one C++ function per use. Errors of the binding (no library,
// a missing entry point) arrive as RunError; the engine's own failures are its results.
#include <cstdint>
#include <functional>

#include "errors/run_error.h"

namespace braxel::engine {

using handle = std::uint32_t;

void set_speaker_mode(int mode);
int set_coordinates_auto_correct_mode(int mode);
void hide_log_window();
bool is_log_window_visible();
int set_vertex_normals_mode(int mode);
void set_picture_quality(int pixels);
bool is_engine_empty();
void close();
int number_of_polygons(handle group);

// True for the error of an engine library of another version: one without the entry point that
// sets the coordinate auto-correction.
bool is_engine_version_error(const RunError &error);

// Depth of engine calls under way (a box the engine shows in the middle of a call is queued by
// the editor's box handler until the call has returned).
int call_depth();
// Counts one engine call while it lives (the facades of the other subsystems use it too).
class CallScope {
public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;
};
// Runs one engine call counted by a CallScope.
template <class F>
decltype(auto) call(F &&f) {
    CallScope scope;
    return f();
}
// Called each time the outermost engine call has returned.
void set_after_call_hook(std::function<void()> hook);

}  // namespace braxel::engine
