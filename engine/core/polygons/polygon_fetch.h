#pragma once
// Fetching the records ahead in a list of polygons made one after another (the draw loop's walk).
// A module read from a file, or placed by the immersion, holds its polygons one record apart in
// memory, and their points likewise: a walk of the list waited on memory for each record in turn.
// The records some polygons ahead are fetched where the distance between two neighbours puts them;
// where it does not hold, a fetch is wasted, never wrong. (Addresses are worked out as integers:
// the guess may lie outside any record.) Always inlined: a call whose only work is prefetching has
// no effect the compiler can see, and it drops such calls.
#include <cstdint>

#include "core/polygons/polygon.h"

// Where the record `ahead` places ahead of `here`, if the distance to `next` holds.
inline std::uintptr_t guess_ahead(const void *here, const void *next, std::uintptr_t ahead) {
    const auto a = reinterpret_cast<std::uintptr_t>(here), b = reinterpret_cast<std::uintptr_t>(next);
    return a + ahead * (b - a);
}

// The first `lines` cache lines of the record `ahead` polygons after `p`.
inline __attribute__((always_inline)) void fetch_polygons_ahead(const polygon *p, int lines, std::uintptr_t ahead) {
    if (!p->next) return;
    const std::uintptr_t guess = guess_ahead(p, p->next, ahead);
    for (int line = 0; line < lines; ++line) __builtin_prefetch(reinterpret_cast<const void *>(guess + 64 * line));
}

// The points of the polygon `ahead` polygons after `p` (as many as `p` has).
inline __attribute__((always_inline)) void fetch_points_ahead(const polygon *p, std::uintptr_t ahead) {
    if (!p->next || !p->points || !p->next->points) return;
    const std::uintptr_t guess = guess_ahead(p->points, p->next->points, ahead);
    const int lines = (p->num_points * static_cast<int>(sizeof(point)) + 63) / 64;
    for (int line = 0; line < lines && line < 16; ++line)
        __builtin_prefetch(reinterpret_cast<const void *>(guess + 64 * line));
}
