#pragma once
// Room for a four-way heap of 16-byte entries, placed so that the four children of each entry
// fill one cache line: children of entry i are 4i + 1 to 4i + 4, so the room starts 16 bytes
// before a line boundary. A step down the heap then costs one line, not two.
#include <cstddef>
#include <new>

namespace braxel::reduction {

template <class T>
struct HeapRoom {
    static_assert(sizeof(T) == 16, "four entries to a cache line");
    static constexpr std::size_t line = 64, lead = line - sizeof(T);
    using value_type = T;
    HeapRoom() = default;
    template <class U>
    HeapRoom(const HeapRoom<U> &) {}
    T *allocate(std::size_t n) {
        auto *line_start = static_cast<std::byte *>(::operator new(n * sizeof(T) + line, std::align_val_t{line}));
        return reinterpret_cast<T *>(line_start + lead);
    }
    void deallocate(T *p, std::size_t) { ::operator delete(reinterpret_cast<std::byte *>(p) - lead, std::align_val_t{line}); }
    template <class U>
    bool operator==(const HeapRoom<U> &) const { return true; }
};

}  // namespace braxel::reduction
