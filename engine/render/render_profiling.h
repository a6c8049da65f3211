#pragma once
// Profiler chunks kept in a static across frames: the profiler's tables are cleared when it is
// switched off (the engine's shutdown), and a refused start gives -2, so a kept chunk number can
// name a slot that no longer is this chunk. It is taken anew then.
#include <cstring>

#include "core/profiler/profiler.h"

inline void start_kept_chunk(int &chunk, const char *name) {
    if (profiler.off || chunk < 0 || chunk >= profiler.chunk_count ||
        std::strncmp(profiler.names[chunk], name, profiler_name_size - 1) != 0)
        chunk = -1;
    chunk = start_measuring(chunk, name);
}

// Ends a chunk that start_kept_chunk started (a refused one is not reported twice).
inline void end_kept_chunk(int chunk) {
    if (chunk >= 0) end_measuring(chunk);
}
