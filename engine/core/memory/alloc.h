#pragma once
// The counting allocator: every engine record and engine-owned text comes from j_alloc, so the
// engine can report at shutdown how much was not given back and how much it needed at most.
#include <cstddef>

// A zero-filled block; the size the runtime reports for it is counted. NULL on failure.
void *j_alloc(std::size_t size);
// Frees a block of j_alloc (NULL is fine); always returns NULL, so `p = (T *)j_free(p);` clears p.
void *j_free(void *block);

std::size_t get_total_allocated_bytes();
std::size_t get_peak_allocated_bytes();

// A j_alloc'd, engine-owned copy of a text (NULL for NULL or on failure).
char *j_strdup(const char *text);
