#include "core/memory/large_buffer.h"

#include <cstdlib>
#include <sys/mman.h>

namespace {
constexpr std::size_t huge_page = std::size_t(2) << 20;
}  // namespace

large_buffer::~large_buffer() { std::free(data_); }

bool large_buffer::allocate(std::size_t size) {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    void *memory = nullptr;
    if (size >= huge_page) {
        // Whole huge pages, aligned to them, so that every page of the buffer can be one.
        const std::size_t rounded = (size + huge_page - 1) / huge_page * huge_page;
        if (rounded < size || ::posix_memalign(&memory, huge_page, rounded) != 0) return false;
        ::madvise(memory, rounded, MADV_HUGEPAGE);  // a hint: without huge pages nothing changes
    } else {
        memory = std::malloc(size ? size : 1);
        if (!memory) return false;
    }
    data_ = static_cast<char *>(memory);
    size_ = size;
    return true;
}
