#pragma once
// The bytes the allocator holds for the program now, read in every build: glibc's count in a plain
// build (its heap and its blocks mapped apart, which a large block is); in an AddressSanitizer
// build, the sanitizer's own, since it allocates outside glibc's arenas and glibc's count stands
// still there. A test that bounds growth first checks that the
// count sees a block it holds (see_a_held_block), so that a count that cannot move fails loudly.
#include <malloc.h>

#include <cstddef>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define VX_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef VX_TEST_ADDRESS_SANITIZER
// The sanitizer's runtime has it; GCC installs no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace vxtest {

inline std::size_t held_bytes() {
#ifdef VX_TEST_ADDRESS_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// How much more the count says while a block of `size` bytes is held (written, so that it is
// really taken) than before it.
inline std::size_t see_a_held_block(std::size_t size) {
    static char *volatile held = nullptr;
    const std::size_t before = held_bytes();
    held = new char[size];
    std::memset(held, 1, size);
    const std::size_t during = held_bytes();
    delete[] held;
    held = nullptr;
    return during > before ? during - before : 0;
}

}  // namespace vxtest
