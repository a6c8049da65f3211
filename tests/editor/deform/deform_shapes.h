#pragma once
// The deformers' fixtures: a box of 10 x 4 x 2 quads of 10 centred on its reference point (the
// origin), a flat 4 x 4 grid of quads in the XY plane, and 8-bit bitmaps written by the tests.
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/entity_calls.h"
#include "engine/world_calls.h"

namespace braxel::test {

// A grid of quads on a face facing away from the origin: `fixed` axis at `at`, the two others from their minimum in steps of
// `step`, `n1` by `n2` quads.
template <class AddQuad>
void face(AddQuad add, int fixed, double at, double min1, double min2, int n1, int n2, double step) {
    const int a1 = fixed == 0 ? 1 : 0, a2 = fixed == 2 ? 1 : 2;
    for (int i = 0; i < n1; ++i)
        for (int j = 0; j < n2; ++j) {
            std::vector<std::array<double, 3>> q(4);
            // Facing away from the origin: clockwise seen from outside, as the engine's front faces.
            const bool plus = (at > 0) != (fixed == 1);
            const double c1[4] = {0, plus ? 0.0 : 1.0, 1, plus ? 1.0 : 0.0}, c2[4] = {0, plus ? 1.0 : 0.0, 1, plus ? 0.0 : 1.0};
            for (int k = 0; k < 4; ++k) {
                q[static_cast<std::size_t>(k)][static_cast<std::size_t>(fixed)] = at;
                q[static_cast<std::size_t>(k)][static_cast<std::size_t>(a1)] = min1 + (i + c1[k]) * step;
                q[static_cast<std::size_t>(k)][static_cast<std::size_t>(a2)] = min2 + (j + c2[k]) * step;
            }
            add(q);
        }
}

// An 8-bit bitmap file: `pixel(x, y)` gives the palette index, the palette is grey (index i is
// (i, i, i)) unless `palette` gives the colours.
inline void write_bitmap(const std::string &path, int w, int h, const std::function<int(int, int)> &pixel) {
    const int row = (w + 3) / 4 * 4;
    const std::uint32_t data = 14 + 40 + 1024, size = data + static_cast<std::uint32_t>(row * h);
    std::vector<unsigned char> b;
    auto u16 = [&](std::uint32_t v) { b.push_back(v & 255); b.push_back((v >> 8) & 255); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xffff); u16(v >> 16); };
    b.push_back('B');
    b.push_back('M');
    u32(size); u32(0); u32(data);
    u32(40); u32(static_cast<std::uint32_t>(w)); u32(static_cast<std::uint32_t>(h)); u16(1); u16(8); u32(0);
    u32(static_cast<std::uint32_t>(row * h)); u32(2835); u32(2835); u32(256); u32(0);
    for (int i = 0; i < 256; ++i) {
        b.push_back(static_cast<unsigned char>(i));
        b.push_back(static_cast<unsigned char>(i));
        b.push_back(static_cast<unsigned char>(i));
        b.push_back(0);
    }
    for (int y = h - 1; y >= 0; --y) {  // bottom row first
        for (int x = 0; x < w; ++x) b.push_back(static_cast<unsigned char>(pixel(x, y)));
        for (int x = w; x < row; ++x) b.push_back(0);
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace braxel::test
