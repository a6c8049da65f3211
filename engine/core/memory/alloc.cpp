/*
 * Hands out zeroed memory in two ways: single blocks from malloc, and pieces cut one after another
 * from big blocks. Fast mode switches j_alloc from the first to the second and makes j_free do
 * nothing. Pieces are not freed singly; their memory goes when its big block is freed or recycled,
 * after which no pointer into it may be used. The list of big blocks, the mode flags and the byte
 * counters are shared by all callers and are not locked.
 */
#include "core/memory/alloc.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "core/log/report.h"
#include "core/memory/record_pool.h"

namespace {
std::size_t running_total = 0;
std::size_t peak = 0;
int counting_off = 0;
int fast_mode = 0;
big_block *big_blocks = nullptr;
// 0 while a big block's own memory is being freed, so j_free does not take it for a piece.
int block_release = 1;

void count_in(std::size_t bytes) {
    if (counting_off) return;
    running_total += bytes;
    if (running_total > peak) peak = running_total;
}

void count_out(std::size_t bytes) {
    if (counting_off) return;
    // Held at 0 because a block may have been allocated while counting was off and freed while it
    // was on; the unsigned total would otherwise wrap.
    running_total = bytes > running_total ? 0 : running_total - bytes;
}

constexpr std::size_t piece_alignment = alignof(std::max_align_t);

// Rounds up to the next multiple of the alignment, which must be a power of two for the mask to
// work. With 16, a used count of 20 gives 32, and 32 stays 32.
std::size_t aligned_piece_start(std::size_t used) { return (used + piece_alignment - 1) & ~(piece_alignment - 1); }
}  // namespace

void count_record_bytes_in(std::size_t bytes) { count_in(bytes); }
void count_record_bytes_out(std::size_t bytes) { count_out(bytes); }

void *j_alloc(std::size_t size) {
    if (fast_mode) return jfast_alloc(size);
    void *block = std::malloc(size ? size : 1);
    if (!block) return nullptr;
    // The usable size can exceed the request. j_free asks for the same figure, so what is counted
    // in is also counted out.
    std::size_t real = malloc_usable_size(block);
    std::memset(block, 0, real);
    count_in(real);
    return block;
}

void *j_free(void *block) {
    if (!block || fast_mode) return nullptr;
    // A piece has no malloc header of its own, so passing it to free would corrupt the heap. The
    // test walks the list of big blocks, and its cost grows with their number.
    if (block_release && is_in_fast_blocks(block)) return nullptr;
    count_out(malloc_usable_size(block));
    std::free(block);
    return nullptr;
}

std::size_t get_total_allocated_bytes() { return running_total; }
std::size_t get_peak_allocated_bytes() { return peak; }

void set_alloc_counting_off(int off) { counting_off = off ? 1 : 0; }
int is_alloc_counting_off() { return counting_off; }

char *j_strdup(const char *text) {
    if (!text) return nullptr;
    std::size_t n = std::strlen(text) + 1;
    char *copy = static_cast<char *>(j_alloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

int j_duplicate_name(char **field, const char *text) {
    if (!field) {
        reportf("j_duplicate_name: got null address\n");
        return -1;
    }
    // Copied before the old name is freed, so text may be the string in *field, and a failed copy
    // leaves the field as it was. A null text frees the old name and sets the field to null.
    char *copy = j_strdup(text);
    if (text && !copy) {
        reportf("j_duplicate_name: failed to alloc mem\n");
        return -1;
    }
    j_free(*field);
    *field = copy;
    return 0;
}

void begin_fast_alloc() { fast_mode = 1; }
void end_fast_alloc() { fast_mode = 0; }
int is_fast_alloc_mode() { return fast_mode; }

void *jfast_alloc(std::size_t size) {
    if (size == 0 || size > big_block_size) {
        reportf("jfast_alloc: size is to big or <=0");
        return nullptr;
    }
    // Every piece starts aligned for any record (its memory came from malloc, so the block's start
    // is): `used` still ends at the last piece's last byte, the padding goes before the next one.
    big_block *block = big_blocks;
    std::size_t start = block ? aligned_piece_start(block->used) : 0;
    // Padding can push start past the end of the block, so that is tested before the subtraction,
    // which is unsigned and would wrap. Only the newest block is tried; space left in older ones
    // stays unused.
    if (!block || start > block->size || block->size - start < size) {
        block = init_big_block();
        if (!block) return nullptr;
        start = 0;
    }
    char *piece = block->memory + start;
    block->used = start + size;
    // A block whose used count was set back is reused from its start: clear what it held.
    std::memset(piece, 0, size);
    return piece;
}

big_block *init_big_block() {
    int was_fast = fast_mode;
    // Fast mode must be off here, or j_alloc would call jfast_alloc, which would come back to this
    // function for a block.
    fast_mode = 0;
    big_block *block = static_cast<big_block *>(j_alloc(sizeof(big_block)));
    if (!block) {
        reportf("init_big_block: failed to alloc\n");
        fast_mode = was_fast;
        return nullptr;
    }
    block->memory = static_cast<char *>(j_alloc(big_block_size));
    fast_mode = was_fast;
    if (!block->memory) {
        j_free(block);
        return nullptr;
    }
    block->size = big_block_size;
    block->used = 0;
    block->next = big_blocks;
    big_blocks = block;
    return block;
}

int is_in_fast_blocks(const void *address) {
    const char *p = static_cast<const char *>(address);
    for (big_block *b = big_blocks; b; b = b->next)
        if (p >= b->memory && p < b->memory + b->size) return 1;
    return 0;
}

void free_big_block(big_block *block) {
    if (!block) return;
    // Walks the links rather than the blocks, so the head needs no special case. A block that is
    // not in the list is still freed below.
    for (big_block **link = &big_blocks; *link; link = &(*link)->next) {
        if (*link == block) {
            *link = block->next;
            break;
        }
    }
    int was_fast = fast_mode;
    // In fast mode j_free would return without freeing anything.
    fast_mode = 0;
    block_release = 0;
    j_free(block->memory);
    j_free(block);
    block_release = 1;
    fast_mode = was_fast;
}

void free_all_big_blocks() {
    big_block *chain = big_blocks;
    big_blocks = nullptr;
    while (chain) {
        // Read before the block is freed, since the link lies inside it.
        big_block *next = chain->next;
        chain->next = nullptr;
        free_big_block(chain);
        chain = next;
    }
}

big_block *recycle_big_blocks() {
    big_block *newest = big_blocks;
    if (!newest) return nullptr;
    while (newest->next) free_big_block(newest->next);
    // Only the newest block is kept. Its pieces are given up too, and the next jfast_alloc starts
    // again at its first byte.
    newest->used = 0;
    return newest;
}

big_block *get_big_blocks() { return big_blocks; }
