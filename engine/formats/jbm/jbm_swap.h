#pragma once
// The .bmp_swap cache of a loaded image, beside the picture it was made from (name.bmp_swap):
// int version 1; int low 32 bits of the source's modification time; int 32 (level palettes); a
// 256-byte image record whose pointers are byte offsets in the file; the name (NUL-terminated, at
// offset 268); the data; 32 level palettes of n 16-bit values; the rgb palette (n x 3). All
// little-endian. Size: 269 + name length + data size + 67 n.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/jbm/jbm_info.h"

constexpr int jbm_swap_version = 1;
constexpr std::size_t jbm_swap_header_size = 12;
constexpr std::size_t jbm_swap_record_size = 256;
constexpr std::size_t jbm_swap_name_offset = jbm_swap_header_size + jbm_swap_record_size;  // 268

// The cache's path for a picture path: the path without extension + ".bmp_swap".
std::string jbm_swap_path(const std::string &picture_path);

// The bytes of the cache of an image (with a palette); false when the image is incomplete.
bool jbm_swap_build(const jbm_info *info, long long file_time, std::vector<unsigned char> &out);
// Writes the cache of the image to swap_path (temporary file, then rename). 0, or -1 when the file
// cannot be created ("write_jbm_swap_file: ...").
int write_jbm_swap_file(const jbm_info *info, long long file_time, const char *swap_path);
// Takes a cache from bytes: 0 and *info filled (name as stored, upper-cased) when it is version 1,
// holds the given file time (low 32 bits) and transparent index, and every offset, size and value
// checks out; else -1 and *info empty. No report: a stale or bad cache is not an error.
int jbm_swap_from_memory(jbm_info *info, const unsigned char *bytes, std::size_t size, long long file_time,
                         int transparent_index);
