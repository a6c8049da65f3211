#pragma once
// Little-endian fields of the .jbm, .clr and .bmp_swap files, read and written byte by byte so the
// files are the same on every machine.
#include <cstddef>
#include <cstdint>
#include <string>

namespace jbm_bytes {

inline std::uint32_t get16(const unsigned char *p) { return p[0] | (p[1] << 8); }
inline std::uint32_t get32(const unsigned char *p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t get_int(const unsigned char *p) { return static_cast<std::int32_t>(get32(p)); }
inline void put16(unsigned char *p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void put32(unsigned char *p, std::uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

// The path without its extension (the last dot after the last separator), "\" taken as "/".
std::string path_stem(const std::string &path);

}  // namespace jbm_bytes
