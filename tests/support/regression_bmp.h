#pragma once
// Regression pictures: 16-bit 5-6-5 pictures kept as 24-bit BMP files (bottom row first, rows
// padded to four bytes), so that they can be opened and looked at with any viewer.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vxtest {

inline std::uint32_t rgb_of_565(std::uint16_t p) {
    const std::uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Writes width x height cells (`stride` cells a row, top row first); false when the file fails.
inline bool write_bmp_565(const std::string &path, const std::uint16_t *cells, int width, int height, int stride) {
    const int row_bytes = (3 * width + 3) / 4 * 4;
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(row_bytes) * height;
    std::vector<unsigned char> out(size, 0);
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    out[0] = 'B', out[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    out[26] = 1, out[28] = 24;
    put32(34, static_cast<std::uint32_t>(row_bytes) * height);
    for (int y = 0; y < height; ++y) {
        unsigned char *row = out.data() + 54 + static_cast<std::size_t>(height - 1 - y) * row_bytes;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = rgb_of_565(cells[static_cast<std::size_t>(y) * stride + x]);
            row[3 * x] = static_cast<unsigned char>(c), row[3 * x + 1] = static_cast<unsigned char>(c >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(c >> 16);
        }
    }
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

// The picture of a 24-bit BMP as 0x00RRGGBB, top row first; empty when the file is not one.
inline std::vector<std::uint32_t> read_bmp_rgb(const std::string &path, int *width, int *height) {
    std::vector<unsigned char> in;
    if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
        unsigned char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) in.insert(in.end(), buffer, buffer + n);
        std::fclose(f);
    }
    auto get32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(in[at]) | in[at + 1] << 8 | in[at + 2] << 16 |
               static_cast<std::uint32_t>(in[at + 3]) << 24;
    };
    if (in.size() < 54 || in[0] != 'B' || in[1] != 'M' || in[28] != 24) return {};
    const int w = static_cast<int>(get32(18)), h = static_cast<int>(get32(22));
    const std::size_t offset = get32(10), row_bytes = (3 * static_cast<std::size_t>(w) + 3) / 4 * 4;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || offset + row_bytes * h > in.size()) return {};
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const unsigned char *row = in.data() + offset + static_cast<std::size_t>(h - 1 - y) * row_bytes;
        for (int x = 0; x < w; ++x)
            out[static_cast<std::size_t>(y) * w + x] = row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x];
    }
    *width = w;
    *height = h;
    return out;
}

}  // namespace vxtest
