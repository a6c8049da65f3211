#pragma once
// A bitmap's texels as the views draw them: the colour (r, g, b) of each through the bitmap's
// palette, row by row from the top.
#include <array>
#include <cstdint>
#include <vector>

#include "braxel_calls.h"

namespace braxel::test {

using texel_rgb = std::array<int, 3>;

// With a transparent index of 0 or more, a transparent texel (pixel 255) is {-1, -1, -1}.
inline std::vector<texel_rgb> bitmap_texels(std::uint32_t bitmap, int transparent_index = -1) {
    std::vector<texel_rgb> texels;
    const unsigned char *pixels = engine::bitmap_memory(bitmap);
    const int count = engine::bitmap_width(bitmap) * engine::bitmap_height(bitmap);
    for (int i = 0; i < count; ++i) {
        if (transparent_index >= 0 && pixels[i] == 255) {
            texels.push_back({-1, -1, -1});
            continue;
        }
        unsigned char r = 0, g = 0, b = 0;
        engine::bitmap_index_to_rgb(bitmap, pixels[i], &r, &g, &b);
        texels.push_back({r, g, b});
    }
    return texels;
}

}  // namespace braxel::test
