#pragma once
// The counting allocator: every engine record and engine-owned text comes from j_alloc, so the
// engine can report at shutdown how much was not given back and how much it needed at most.
// In fast mode j_alloc hands out pieces of big blocks instead (short-lived shadow polygons), which
// are all given back at once by free_all_big_blocks.
#include <cstddef>

// A zero-filled block; the size the runtime reports for it is counted. NULL on failure.
void *j_alloc(std::size_t size);
// Frees a block of j_alloc (NULL is fine); always returns NULL, so `p = (T *)j_free(p);` clears p.
// Does nothing in fast mode, nor for a piece of a big block.
void *j_free(void *block);

std::size_t get_total_allocated_bytes();
std::size_t get_peak_allocated_bytes();

// While counting is off, j_alloc and j_free leave the running total alone (memory that a third
// party frees itself).
void set_alloc_counting_off(int off);
int is_alloc_counting_off();

// A j_alloc'd, engine-owned copy of a text (NULL for NULL or on failure).
char *j_strdup(const char *text);

// Frees the text in *field and stores a copy of `text` there (NULL text stores NULL). The old text
// is freed only after the copy was made, so `text` may be the old text itself and a failed copy
// loses nothing. 0, or -1 for a NULL field address or a failed allocation (both reported).
int j_duplicate_name(char **field, const char *text);

// ---- fast mode and big blocks ----

constexpr std::size_t big_block_size = 200000;

struct big_block {
    big_block *next;      // the next older block
    char *memory;
    std::size_t size;
    std::size_t used;     // the end of the last piece; the next starts at the first aligned offset
};

void begin_fast_alloc();
void end_fast_alloc();
int is_fast_alloc_mode();

// A zero-filled piece of the newest big block (a new block is made when there is too little left),
// aligned for any type like malloc's blocks. A size of 0 or above the big block size is reported
// and gives NULL.
void *jfast_alloc(std::size_t size);
// Makes a new big block and puts it first in the chain; NULL on failure.
big_block *init_big_block();
// 1 when the address lies inside any big block.
int is_in_fast_blocks(const void *address);
// Unlinks the block from the chain and frees its memory and its record.
void free_big_block(big_block *block);
// Frees every big block: all fast allocations at once.
void free_all_big_blocks();
// Frees every big block but the newest and empties that one for reuse; the newest block, or NULL
// when there is none. Whatever lived in the blocks must be given up first.
big_block *recycle_big_blocks();
// The chain of big blocks, newest first.
big_block *get_big_blocks();
