#pragma once
// An allocator for the large tables of a fill that reads them out of order (an index probed by
// hash, names read in another order than they were written). On a large world such a table spans
// thousands of 4 KiB pages, and a read of each entry waits for the page's address as well as for
// the entry; on 2 MiB pages the addresses of the whole table stay at hand. A table of at least
// 2 MiB is therefore allocated on a 2 MiB boundary and offered to the system for large pages
// (where the system declines, it stays on small pages: only the speed differs); a smaller one is
// allocated as usual.
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace braxel {

template <class T>
class LargeTableAllocator {
public:
    using value_type = T;
    static constexpr std::size_t kLargePage = std::size_t(2) << 20;

    LargeTableAllocator() noexcept = default;
    template <class U>
    LargeTableAllocator(const LargeTableAllocator<U> &) noexcept {}

    T *allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLargePage) return static_cast<T *>(::operator new(bytes));
        const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        void *at = std::aligned_alloc(kLargePage, rounded);
        if (!at) throw std::bad_alloc();
        ::madvise(at, rounded, MADV_HUGEPAGE);
        return static_cast<T *>(at);
    }
    void deallocate(T *at, std::size_t n) noexcept {
        if (n * sizeof(T) < kLargePage) ::operator delete(at);
        else std::free(at);
    }

    template <class U>
    bool operator==(const LargeTableAllocator<U> &) const noexcept {
        return true;
    }
};

// A vector of such a table.
template <class T>
using LargeTable = std::vector<T, LargeTableAllocator<T>>;

}  // namespace braxel
