#pragma once
// The rubber band drawn over a viewport's picture while the Select tool drags: an outline from one
// corner to the other, dash-dot, one pixel wide, without smoothing, leaving out the right and
// bottom edges as the device context's rectangles do.
#include <cstdint>

namespace braxel {

// False when the window has no picture.
bool paint_band(std::uint32_t window, int left, int top, int right, int bottom, int red, int green, int blue);

}  // namespace braxel
