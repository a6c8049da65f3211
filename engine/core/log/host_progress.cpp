#include "core/log/host_progress.h"

#include <cstring>

#include "vxplatform/clock.h"
#include "vxplatform/host_callbacks.h"

namespace {

constexpr const char *resting_caption = "General";

struct host_progress_state {
    bool active = false;
    bool can_stop = false;
    char caption[128] = "";
    int percent = 0;  // the highest of the step so far
    bool stop_asked = false;  // by the host, in a step that can stop
    bool called_once = false;
    std::uint32_t last_call = 0;
};

host_progress_state state;

// Hands the step's state to the host when the interval since the last call has run.
void call_host() {
    if (!state.active || !host_progress_listened()) return;
    const std::uint32_t now = vxp::tick_count();
    if (state.called_once && now - state.last_call < host_progress_interval_ms) return;
    state.called_once = true;
    state.last_call = now;
    const int answer = vxp_report_progress(state.caption, state.percent, state.can_stop ? 1 : 0);
    if (answer != 0 && state.can_stop) state.stop_asked = true;
}

}  // namespace

void host_progress_step(const char *caption, bool can_stop) {
    if (!caption || std::strcmp(caption, resting_caption) == 0) {
        host_progress_end();
        return;
    }
    state.active = true;
    state.can_stop = can_stop;
    std::strncpy(state.caption, caption, sizeof state.caption - 1);
    state.caption[sizeof state.caption - 1] = '\0';
    state.percent = 0;
    state.stop_asked = false;
    call_host();  // a stop asked already here reaches the work at its first advance
}

bool host_progress_advance(long long done, long long total) {
    // Called for every polygon of some loops: without a host it costs a test.
    if (!state.active || !host_progress_listened()) return false;
    if (total > 0 && done > 0) {
        const long long percent = done >= total ? 100 : done * 100 / total;
        if (percent > state.percent) state.percent = static_cast<int>(percent);
    }
    call_host();
    return state.stop_asked;
}

void host_progress_past_stopping() {
    state.can_stop = false;
    state.stop_asked = false;
}

void host_progress_end() {
    state.active = false;
    state.can_stop = false;
    state.stop_asked = false;
}

bool host_progress_listened() { return vxp_get_progress_callback(nullptr) != nullptr; }
