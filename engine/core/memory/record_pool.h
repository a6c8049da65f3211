#pragma once
// Records of one size handed out from big blocks and taken back into a free list. A world holds
// hundreds of thousands of points and polygons: one malloc each made loading a large world wait
// on the allocator's bins, scattered the records that the world walks visit in turn, and touched
// a fresh 4 KB page for every few dozen of them. A pool's blocks are huge pages where the system
// has them. When the last record is given back (a world closed) the blocks stay for the next
// world: on a virtual machine a fresh page costs more than filling it (the system clears it), so
// the next load reuses them; release_empty_record_pools gives them back (the engine's shutdown).
// Each record is counted by the counting allocator (see alloc.h) as if j_alloc had made it.
#include <cstddef>
#include <new>
#include <vector>

class record_pool {
public:
    // Records start on a multiple of `alignment` (a power of two) from a block's start, which lies
    // on a huge page.
    explicit record_pool(std::size_t record_size, std::size_t alignment = alignof(std::max_align_t));
    record_pool(const record_pool &) = delete;
    record_pool &operator=(const record_pool &) = delete;
    // Frees the blocks. The engine's pools are never destroyed (records given back during the
    // process's exit must still find them: see pool_of); a pool destroyed holds no record.
    ~record_pool();

    // Room for one record (not cleared); nullptr when there is no memory.
    void *take();
    // A record of this pool's take, never given back twice.
    void give_back(void *record);
    // Whether the address lies in one of the pool's blocks.
    bool holds(const void *address) const;
    // Frees the blocks (and the lists of them) when no record is taken; false (nothing done) while
    // some are.
    bool release_when_empty();
    std::size_t live() const { return live_; }
    std::size_t block_count() const { return blocks_.size(); }

private:
    bool next_block();
    std::size_t slot_;
    std::size_t live_ = 0;
    std::vector<char *> blocks_;  // in the order they are used
    std::vector<char *> sorted_;  // the same, by address
    std::size_t current_ = 0;     // the block slots are cut from
    void *free_ = nullptr;        // given-back slots, linked through their first bytes
    char *next_ = nullptr;        // the first never-used slot of the current block
    char *end_ = nullptr;
    mutable const char *last_held_ = nullptr;  // the block of holds' last yes
    record_pool *next_pool_ = nullptr;         // every pool alive, linked without a heap list
    record_pool *previous_pool_ = nullptr;
    friend void release_empty_record_pools();
};

// The one pool of `Record`s, never destroyed: records given back during the process's exit, after
// the static destructors ran, must still find it. It lies in static storage, not on the heap, so
// that a library unloaded after its shutdown (which gives back the blocks) leaves nothing behind.
template <class Record, std::size_t Alignment = alignof(std::max_align_t)>
record_pool &pool_of() {
    alignas(record_pool) static unsigned char storage[sizeof(record_pool)];
    static record_pool *pool = new (storage) record_pool(sizeof(Record), Alignment);
    return *pool;
}

// Frees the blocks of every pool that holds no record (see record_pool::release_when_empty).
void release_empty_record_pools();

// The counting allocator's running total, for records that do not come from j_alloc.
void count_record_bytes_in(std::size_t bytes);
void count_record_bytes_out(std::size_t bytes);
