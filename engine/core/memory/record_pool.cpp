#include "core/memory/record_pool.h"

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <sys/mman.h>

namespace {
constexpr std::size_t block_size = std::size_t(2) << 20;  // one huge page
}  // namespace

record_pool::record_pool(std::size_t record_size) {
    const std::size_t align = alignof(std::max_align_t);
    slot_ = (std::max(record_size, sizeof(void *)) + align - 1) / align * align;
}

bool record_pool::add_block() {
    void *memory = nullptr;
    if (::posix_memalign(&memory, block_size, block_size) != 0) return false;
    ::madvise(memory, block_size, MADV_HUGEPAGE);  // a hint: without huge pages nothing changes
    char *block = static_cast<char *>(memory);
    blocks_.insert(std::upper_bound(blocks_.begin(), blocks_.end(), block), block);
    next_ = block;
    end_ = block + block_size / slot_ * slot_;
    return true;
}

void record_pool::release_blocks() {
    for (char *block : blocks_) std::free(block);
    blocks_.clear();
    free_ = nullptr;
    next_ = end_ = nullptr;
}

void *record_pool::take() {
    void *record = free_;
    if (record) {
        free_ = *static_cast<void **>(record);
    } else {
        if (next_ == end_ && !add_block()) return nullptr;
        record = next_;
        next_ += slot_;
    }
    ++live_;
    count_record_bytes_in(slot_);
    return record;
}

void record_pool::give_back(void *record) {
    if (!record) return;
    count_record_bytes_out(slot_);
    if (--live_ == 0) {
        release_blocks();
        return;
    }
    *static_cast<void **>(record) = free_;
    free_ = record;
}

bool record_pool::holds(const void *address) const {
    const char *p = static_cast<const char *>(address);
    auto after = std::upper_bound(blocks_.begin(), blocks_.end(), p, [](const char *a, const char *b) { return a < b; });
    if (after == blocks_.begin()) return false;
    const char *block = *std::prev(after);
    return p < block + block_size;
}
