#include "core/memory/record_pool.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <sys/mman.h>

// Under AddressSanitizer a slot that is not taken is poisoned, so that a record used after it was
// given back is caught as it would be with malloc and free.
#if defined(__SANITIZE_ADDRESS__)
#define VX_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_POOL_ASAN 1
#endif
#endif
#ifdef VX_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define VX_POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define VX_POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define VX_POOL_POISON(address, size) ((void)(address), (void)(size))
#define VX_POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {
constexpr std::size_t block_size = std::size_t(2) << 20;  // one huge page

// Every pool alive. A plain pointer, constant-initialised: no static destructor ever runs on it.
record_pool *first_pool = nullptr;
}  // namespace

record_pool::record_pool(std::size_t record_size, std::size_t alignment) {
    const std::size_t align = std::max(alignment, alignof(std::max_align_t));
    slot_ = (std::max(record_size, sizeof(void *)) + align - 1) / align * align;
    next_pool_ = first_pool;
    if (first_pool) first_pool->previous_pool_ = this;
    first_pool = this;
}

record_pool::~record_pool() {
    if (previous_pool_) previous_pool_->next_pool_ = next_pool_;
    else first_pool = next_pool_;
    if (next_pool_) next_pool_->previous_pool_ = previous_pool_;
    for (char *block : blocks_) {
        VX_POOL_UNPOISON(block, block_size);
        std::free(block);
    }
}

bool record_pool::next_block() {
    if (!blocks_.empty() && current_ + 1 < blocks_.size()) {
        ++current_;
    } else {
        void *memory = nullptr;
        if (::posix_memalign(&memory, block_size, block_size) != 0) return false;
        ::madvise(memory, block_size, MADV_HUGEPAGE);  // a hint: without huge pages nothing changes
        char *block = static_cast<char *>(memory);
        VX_POOL_POISON(block, block_size);
        blocks_.push_back(block);
        sorted_.insert(std::upper_bound(sorted_.begin(), sorted_.end(), block), block);
        current_ = blocks_.size() - 1;
    }
    next_ = blocks_[current_];
    end_ = next_ + block_size / slot_ * slot_;
    return true;
}

void *record_pool::take() {
    void *record = free_;
    if (record) {
        VX_POOL_UNPOISON(record, slot_);
        free_ = *static_cast<void **>(record);
    } else {
        if (next_ == end_ && !next_block()) return nullptr;
        record = next_;
        next_ += slot_;
        VX_POOL_UNPOISON(record, slot_);
    }
    ++live_;
    count_record_bytes_in(slot_);
    return record;
}

void record_pool::give_back(void *record) {
    if (!record) return;
    count_record_bytes_out(slot_);
    VX_POOL_POISON(record, slot_);
    if (--live_ == 0) {
        // Every slot is free again: cut them afresh from the first block, in address order of
        // use, instead of following a free list scattered over all blocks.
        free_ = nullptr;
        current_ = 0;
        next_ = end_ = nullptr;
        if (!blocks_.empty()) {
            next_ = blocks_[0];
            end_ = next_ + block_size / slot_ * slot_;
        }
        return;
    }
    VX_POOL_UNPOISON(record, sizeof(void *));
    *static_cast<void **>(record) = free_;
    VX_POOL_POISON(record, sizeof(void *));
    free_ = record;
}

bool record_pool::holds(const void *address) const {
    const char *p = static_cast<const char *>(address);
    // Records are mostly given back in runs from one block (a world is freed in memory order):
    // the block of the last answer is asked first.
    if (last_held_ && p >= last_held_ && p < last_held_ + block_size) return true;
    const auto after =
        std::upper_bound(sorted_.begin(), sorted_.end(), p, [](const char *a, const char *b) { return a < b; });
    if (after == sorted_.begin()) return false;
    const char *block = *std::prev(after);
    if (p >= block + block_size) return false;
    last_held_ = block;
    return true;
}

bool record_pool::release_when_empty() {
    if (live_ != 0) return false;
    for (char *block : blocks_) {
        VX_POOL_UNPOISON(block, block_size);
        std::free(block);
    }
    std::vector<char *>().swap(blocks_);
    std::vector<char *>().swap(sorted_);
    last_held_ = nullptr;
    current_ = 0;
    free_ = nullptr;
    next_ = end_ = nullptr;
    return true;
}

void release_empty_record_pools() {
    for (record_pool *pool = first_pool; pool; pool = pool->next_pool_) pool->release_when_empty();
}
