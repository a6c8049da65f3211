#pragma once
// The profiler: named chunks of code timed by the engine's clock. A chunk is a slot index that its
// caller keeps in a variable starting at -1 and passes back on every start. The profiler is off
// when the library loads and after a shutdown; the next start clears every table and switches it
// on. Times are microseconds with millisecond resolution (the clock's ticks x 1000).
#include <cstdint>
#include <string>

#include "vxplatform/clock.h"

constexpr int profiler_slots = 100;         // 99 usable: the 100th new chunk is refused
constexpr int profiler_name_size = 40;      // a name keeps at most 39 characters
constexpr int profiler_no_chunk = -2;       // what a refused start gives
constexpr int profiler_ignored_chunk = -3;  // an end of this chunk does nothing

struct profiler_record {
    char names[profiler_slots][profiler_name_size] = {};
    std::uint32_t start_tick[profiler_slots] = {};  // of the pending start
    unsigned char pending[profiler_slots] = {};     // 1 between a start and its end
    long long sum[profiler_slots] = {};             // microseconds
    int count[profiler_slots] = {};
    int chunk_count = 0;
    int off = 1;
    std::uint32_t clearings = 0;  // how often the tables were cleared (a slot keeps its name until the next)
};

extern profiler_record profiler;

// Stamps the start of a chunk that names a used slot.
inline void stamp_chunk_start(int chunk) {
    profiler.start_tick[chunk] = vxp::tick_count();
    profiler.pending[chunk] = 1;
}

// Ends the pending start of a chunk that names a used slot: adds the elapsed time, counts it and
// returns it.
inline long long close_chunk(int chunk) {
    // Unsigned difference: right across a wrap of the 32-bit tick count.
    const long long elapsed = static_cast<long long>(vxp::tick_count() - profiler.start_tick[chunk]) * 1000;
    profiler.pending[chunk] = 0;
    profiler.start_tick[chunk] = 0;
    profiler.sum[chunk] += elapsed;
    ++profiler.count[chunk];
    return elapsed;
}

// Starts timing: chunk -1 takes a new slot named `name`; a used slot restarts. Returns the chunk
// to keep, or -2 (reported) for a full table, a chunk that names no used slot, or a new chunk
// without a name.
int start_measuring(int chunk, const char *name);
// Ends the pending start of the chunk, adds the elapsed time and counts it; returns the elapsed
// microseconds. -1 (reported) for a chunk outside the used slots or without a pending start;
// chunk -3 does nothing and gives 0.
long long end_measuring(int chunk);
// sum / count; 0 (reported) for a chunk never measured or outside the used slots.
long long get_chunk_average_speed(int chunk);
// The first chunk whose name equals `name` without case, or -1.
int find_chunk_by_name(const char *name);
// The results table and the share of each engine step in a program cycle.
std::string profiling_results_text();
// Switches the profiler off; its tables are cleared by the next start.
void profiler_switch_off();
