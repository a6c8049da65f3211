#pragma once
// The one display the engine sees: a record of its mode and the picture on it. Setting a mode
// changes only this record, never the user's screen; a host may set the starting mode.
#include <cstdint>
#include <vector>

#include "vxplatform/api.h"
#include "vxplatform/windows.h"

namespace vxp {

struct display_mode {
    int width = 1024;
    int height = 768;
    int bits_per_pixel = 16;
};

// Modes offered: 640 x 480 up to 1920 x 1080 at 16, 24 or 32 bits per pixel.
VXP_API bool display_mode_supported(int width, int height, int bits_per_pixel);
VXP_API const std::vector<display_mode> &display_modes();

VXP_API display_mode display_get_mode();
// 0, or -1 (record unchanged) for a mode not offered.
VXP_API int display_set_mode(int width, int height, int bits_per_pixel);
// The host's starting mode, taken whether offered or not (a host knows its screen); the picture
// is cleared to its size.
VXP_API void display_host_set_mode(display_mode mode);

// The screen picture: width x height cells of 32-bit 0x00RRGGBB, row after row, top row first.
VXP_API std::vector<std::uint32_t> &display_picture();
// Puts a shown window's picture onto the screen picture at the window's position (the part that
// lies on the screen). False, with the screen unchanged, for a window that is gone, hidden,
// minimised or has no picture yet.
VXP_API bool display_show_window(window_id window);

}  // namespace vxp
