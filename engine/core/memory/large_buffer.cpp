#include "core/memory/large_buffer.h"

#include <cstdlib>
#include <sys/mman.h>

namespace {
constexpr std::size_t huge_page = std::size_t(2) << 20;
}  // namespace

large_buffer::~large_buffer() { std::free(data_); }

bool large_buffer::allocate(std::size_t size) {
    if (data_ && size <= capacity_) {
        size_ = size;
        return true;
    }
    release();
    void *memory = nullptr;
    std::size_t capacity = size ? size : 1;
    if (size >= huge_page) {
        // Whole huge pages, aligned to them, so that every page of the buffer can be one.
        capacity = (size + huge_page - 1) / huge_page * huge_page;
        if (capacity < size || ::posix_memalign(&memory, huge_page, capacity) != 0) return false;
        ::madvise(memory, capacity, MADV_HUGEPAGE);  // a hint: without huge pages nothing changes
    } else {
        memory = std::malloc(capacity);
        if (!memory) return false;
    }
    data_ = static_cast<char *>(memory);
    size_ = size;
    capacity_ = capacity;
    return true;
}

void large_buffer::give_up_contents() {
    // Only whole pages of a buffer aligned to huge pages: a small one is the allocator's.
    if (data_ && capacity_ >= huge_page) ::madvise(data_, capacity_, MADV_FREE);
}

void large_buffer::release() {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

large_buffer &kept_file_buffer() {
    static large_buffer buffer;
    return buffer;
}
