#pragma once
// Records of one size handed out from big blocks and taken back into a free list. A world holds
// hundreds of thousands of points and polygons: one malloc each made loading a large world wait
// on the allocator's bins, scattered the records that the world walks visit in turn, and touched
// a fresh 4 KB page for every few dozen of them. A pool's blocks are huge pages where the system
// has them; they all go back to the system when the last record of the pool is given back.
// Each record is counted by the counting allocator (see alloc.h) as if j_alloc had made it.
#include <cstddef>
#include <vector>

class record_pool {
public:
    explicit record_pool(std::size_t record_size);
    record_pool(const record_pool &) = delete;
    record_pool &operator=(const record_pool &) = delete;
    // The blocks are not freed here: a pool lives as long as the process, and records given back
    // during the process's exit must still find it.
    ~record_pool() = default;

    // Room for one record (not cleared); nullptr when there is no memory.
    void *take();
    // A record of this pool's take, never given back twice.
    void give_back(void *record);
    // Whether the address lies in one of the pool's blocks.
    bool holds(const void *address) const;
    std::size_t live() const { return live_; }
    std::size_t block_count() const { return blocks_.size(); }

private:
    bool add_block();
    void release_blocks();
    std::size_t slot_;
    std::size_t live_ = 0;
    std::vector<char *> blocks_;  // ascending addresses
    void *free_ = nullptr;        // given-back slots, linked through their first bytes
    char *next_ = nullptr;        // the first never-used slot of the newest block
    char *end_ = nullptr;
};

// The counting allocator's running total, for records that do not come from j_alloc.
void count_record_bytes_in(std::size_t bytes);
void count_record_bytes_out(std::size_t bytes);
