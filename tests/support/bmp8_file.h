#pragma once
// Small 8-bit BMP files for the editor's tests, benchmarks and fuzz targets: a palette of colours
// (red in the low byte, as the editor keeps a colour) and a palette entry for each pixel.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace vxtest {

// Writes a w x h picture whose pixel (x, y), top row first, is palette entry pixel(x, y); false
// when the file cannot be written.
inline bool write_bmp8(const std::string &path, int w, int h, const std::vector<std::int32_t> &palette,
                       const std::function<int(int x, int y)> &pixel) {
    const std::uint32_t row = static_cast<std::uint32_t>((w + 3) / 4 * 4);
    const std::uint32_t colours = static_cast<std::uint32_t>(palette.size());
    const std::uint32_t offset = 14 + 40 + 4 * colours, data = row * static_cast<std::uint32_t>(h);
    std::vector<std::uint8_t> b;
    auto u16 = [&](std::uint32_t v) { b.push_back(v & 0xFF), b.push_back((v >> 8) & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    b.push_back('B'), b.push_back('M');
    u32(offset + data), u32(0), u32(offset);
    u32(40), u32(static_cast<std::uint32_t>(w)), u32(static_cast<std::uint32_t>(h)), u16(1), u16(8), u32(0), u32(data);
    u32(2835), u32(2835), u32(colours), u32(colours);
    for (std::int32_t c : palette)
        b.push_back((c >> 16) & 0xFF), b.push_back((c >> 8) & 0xFF), b.push_back(c & 0xFF), b.push_back(0);
    for (int y = h - 1; y >= 0; --y) {  // rows bottom first
        for (int x = 0; x < w; ++x) b.push_back(static_cast<std::uint8_t>(pixel(x, y)));
        for (int x = w; x < static_cast<int>(row); ++x) b.push_back(0);
    }
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool written = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace vxtest
