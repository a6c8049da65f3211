#pragma once
// One frame: timing and the speed factor, the window and camera of the frame, the per-frame work,
// and the software picture.
#include <cstdint>

#include "vxplatform/windows.h"

struct camera;

constexpr int speed_ring_size = 50;
// The profiler's chunks of a frame: the time between frames and the time a render call takes.
constexpr const char *program_cycle_chunk = "Program cycle";
constexpr const char *render_call_chunk = "VORNIX_engine_render";

struct frame_timing_record {
    std::uint32_t frame_start = 0;
    std::uint32_t previous_frame_start = 0;
    int last_render_execution_time = 0;
    int last_program_cycle_time = 0;
    int first_frame = 1;
    double intervals[speed_ring_size] = {};
    double interval_sum = 0.0;
    int ring_position = 0;
    int ring_full = 0;
    double computer_speed_factor = 0.0;
    vxp::window_id current_window = 0;
};

extern frame_timing_record frame_timing;

// Puts the timing back as the library's load made it.
void reset_frame_timing();
// Adds one frame interval (milliseconds) to the ring of the last 50 and recomputes the factor:
// the mean interval in units of 100 ms.
void update_computer_speed_factor(double interval);
// One frame of the loaded world through the camera (NULL: the first camera) into the window (0:
// the default window). 0, or -1 without a world, with a bad window or camera (`caller` names the
// export in the camera check's box).
int engine_render_frame(vxp::window_id window, std::uint32_t camera_handle, const char *caller);
