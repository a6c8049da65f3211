#pragma once
// Profiler chunks kept in a static across frames: the profiler's tables are cleared when it is
// switched off (the engine's shutdown), and a refused start gives -2, so a kept chunk number can
// name a slot that no longer is this chunk. It is taken anew then. Within one filling of the
// tables a slot keeps its name, so the name is compared once after each clearing, not per start.
#include <cstdint>
#include <cstring>

#include "core/profiler/profiler.h"

struct kept_chunk {
    int chunk = -1;
    std::uint32_t clearing = 0;  // the profiler's clearing in which `chunk` was found to be this chunk
};

inline void start_kept_chunk(kept_chunk &kept, const char *name) {
    if (!profiler.off && kept.chunk >= 0 && kept.clearing == profiler.clearings) {
        stamp_chunk_start(kept.chunk);  // what start_measuring does with a used slot
        return;
    }
    if (profiler.off || kept.chunk < 0 || kept.chunk >= profiler.chunk_count ||
        std::strncmp(profiler.names[kept.chunk], name, profiler_name_size - 1) != 0)
        kept.chunk = -1;
    kept.chunk = start_measuring(kept.chunk, name);
    kept.clearing = profiler.clearings;  // read after the start, which may have cleared the tables
}

// Ends a chunk that start_kept_chunk started (a refused one is not reported twice).
inline void end_kept_chunk(const kept_chunk &kept) {
    if (kept.chunk < 0) return;
    // A chunk of the current tables names a used slot: what end_measuring checks is its start.
    if (kept.clearing == profiler.clearings && profiler.pending[kept.chunk]) close_chunk(kept.chunk);
    else end_measuring(kept.chunk);  // reports what is wrong
}
