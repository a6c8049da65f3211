#include "core/memory/block_copy.h"

#include <cstring>

// The cells are copied through memcpy so that unaligned rows are fine; the compiler turns these
// loops into word-wide moves.

void copy_memory(int count, void *destination, const void *source) {
    if (count < 1 || !destination || !source) return;
    std::memmove(destination, source, static_cast<std::size_t>(count));
}

void copy_memory_mirrored8(int count, void *destination, const void *source) {
    if (count < 1 || !destination || !source) return;
    auto *d = static_cast<unsigned char *>(destination);
    const auto *s = static_cast<const unsigned char *>(source);
    for (int i = 0; i < count; ++i) d[i] = s[count - 1 - i];
}

void copy_memory_mirrored16(int count, void *destination, const void *source) {
    if (count < 2 || !destination || !source) return;
    auto *d = static_cast<unsigned char *>(destination);
    const auto *s = static_cast<const unsigned char *>(source);
    int cells = count / 2;
    for (int i = 0; i < cells; ++i) std::memcpy(d + 2 * i, s + 2 * (cells - 1 - i), 2);
}

void fill_memory(void *buffer, int count, std::uint8_t value) {
    if (count < 1 || !buffer) return;
    std::memset(buffer, value, static_cast<std::size_t>(count));
}

namespace {

// Fills `bytes` bytes with copies of the first `cell` bytes, which hold one cell already: each copy
// doubles the filled part (the renderer clears whole pictures and depth buffers every frame).
void repeat_first_cell(unsigned char *d, std::size_t bytes, std::size_t cell) {
    std::size_t filled = cell;
    while (filled < bytes) {
        const std::size_t n = filled < bytes - filled ? filled : bytes - filled;
        std::memcpy(d + filled, d, n);
        filled += n;
    }
}

}  // namespace

void fill_memory16(void *buffer, int count, std::uint16_t value) {
    if (count < 1 || !buffer) return;
    auto *d = static_cast<unsigned char *>(buffer);
    std::memcpy(d, &value, 2);
    repeat_first_cell(d, 2 * static_cast<std::size_t>(count), 2);
}

void fill_memory32(void *buffer, int count, std::uint32_t value) {
    if (count < 1 || !buffer) return;
    auto *d = static_cast<unsigned char *>(buffer);
    std::memcpy(d, &value, 4);
    repeat_first_cell(d, 4 * static_cast<std::size_t>(count), 4);
}
