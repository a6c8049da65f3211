/*
 * Gives the byte offsets of BMP header fields and reads or writes them in place in a raw image.
 * The accessors copy bytes in the machine's own order, which matches the file on a little-endian
 * machine. They check no bounds: the caller must know that the bytes are there.
 */
#pragma once
// Little-endian header fields of a BMP image.
#include <cstdint>
#include <cstring>

namespace winbmp_fields {

constexpr int file_header_size = 14;
constexpr int info_header_size = 40;
constexpr int palette_offset = file_header_size + info_header_size;  // 54
constexpr int palette_entries = 256;
constexpr int at_file_size = 2, at_data_offset = 10, at_info_size = 14, at_width = 18, at_height = 22,
              at_planes = 26, at_bits = 28, at_compression = 30, at_x_pels_per_metre = 38, at_y_pels_per_metre = 42, at_colors_used = 46, at_colors_important = 50;

// Copied with memcpy because fields such as the one at offset 10 are not aligned to 4 bytes.
inline std::uint32_t u32(const unsigned char *p, int at) {
    std::uint32_t v;
    std::memcpy(&v, p + at, 4);
    return v;
}
inline std::int32_t i32(const unsigned char *p, int at) { return static_cast<std::int32_t>(u32(p, at)); }
inline std::uint16_t u16(const unsigned char *p, int at) {
    std::uint16_t v;
    std::memcpy(&v, p + at, 2);
    return v;
}
inline void put32(unsigned char *p, int at, std::uint32_t v) { std::memcpy(p + at, &v, 4); }
inline void put16(unsigned char *p, int at, std::uint16_t v) { std::memcpy(p + at, &v, 2); }

// Bytes of one stored row.
inline std::int64_t row_bytes(std::int64_t width, int bits) { return ((width * bits + 31) / 32) * 4; }

}  // namespace winbmp_fields
