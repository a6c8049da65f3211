#pragma once
// The bytes of the visibility speed database file (".speed"): the world signature, the polygon
// count, and per BSP node its lists of viewpoints, each with the bit string of the polygons seen
// from there. The database itself (building, attaching to the nodes, applying per frame) lives
// with the BSP trees; this module only encodes and checks the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bwf {

constexpr int speed_header_size = 48;
constexpr std::uint32_t speed_back_list_bit = 0x80000000u;

struct speed_record {
    double xyz[3] = {0, 0, 0};
    std::vector<std::uint8_t> bits;  // S bytes
};

struct speed_list {
    std::int32_t node_id = 0;  // without the back-list bit
    bool back = false;
    std::vector<speed_record> records;
};

struct speed_file {
    double signature[4] = {0, 0, 0, 0};
    std::int32_t polygon_count = 0;  // N
    std::vector<speed_list> lists;   // non-empty lists only
    // S = (N + 7) / 8.
    std::int32_t bits_bytes() const { return (polygon_count + 7) / 8; }
};

// The whole file: 48 + 8 L + (12 + S) R bytes.
void put_speed_file(std::vector<std::uint8_t> &out, const speed_file &f);
// False (with the reason in `why`) unless the bytes are one whole well-formed file: N >= 0,
// S = (N + 7) / 8, the size exactly 48 + 8 L + (12 + S) R, every list non-empty and within the file.
bool get_speed_file(const std::uint8_t *data, std::size_t size, speed_file &f, std::string &why);

// Reads `path` whole and checks it: 0, or -1 (nothing kept) for a missing or malformed file.
int load_speed_file(const char *path, speed_file &f, std::string &why);
// Writes the file by temporary file and rename: 0, or -1 (reported) with the old file kept.
int save_speed_file(const char *path, const speed_file &f);

}  // namespace bwf
