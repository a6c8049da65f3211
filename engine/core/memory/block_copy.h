#pragma once
// Block copy and fill routines of the renderers and draw buffers. Counts of 0 or less do nothing.
#include <cstdint>

// Copies `count` bytes; the regions may overlap.
void copy_memory(int count, void *destination, const void *source);
// Copies `count` bytes in reverse order: a mirrored row of 8-bit cells.
void copy_memory_mirrored8(int count, void *destination, const void *source);
// Copies the 16-bit cells of `count` bytes in reverse cell order: a mirrored row of 16-bit cells.
void copy_memory_mirrored16(int count, void *destination, const void *source);

// Fills `count` bytes with `value`.
void fill_memory(void *buffer, int count, std::uint8_t value);
// Fills `count` 16-bit cells with `value`.
void fill_memory16(void *buffer, int count, std::uint16_t value);
// Fills `count` 32-bit cells with `value`.
void fill_memory32(void *buffer, int count, std::uint32_t value);
