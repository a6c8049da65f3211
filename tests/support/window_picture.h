#pragma once
// The 5-6-5 pixels a window shows, as width x height cells without row padding.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vxplatform/gdi.h"
#include "vxplatform/windows.h"

namespace vxtest {

inline std::vector<std::uint16_t> window_picture(vxp::window_id window, int width, int height) {
    vxp::picture_view view;
    EXPECT_TRUE(vxp::get_window_picture(window, view));
    std::vector<std::uint16_t> out(static_cast<std::size_t>(width) * height);
    if (!view.pixels) return out;
    for (int y = 0; y < height && y < view.height; ++y)
        for (int x = 0; x < width && x < view.width; ++x)
            out[static_cast<std::size_t>(y) * width + x] =
                static_cast<const std::uint16_t *>(view.pixels)[y * view.stride_bytes / 2 + x];
    return out;
}

}  // namespace vxtest
