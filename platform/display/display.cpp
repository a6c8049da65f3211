/*
 * Keeps one process-wide screen: a mode and a picture with one 32-bit value per pixel. Mode
 * requests are checked against a fixed list, then go through the host setter, which resizes the
 * picture and clears it. Showing a window converts its 16-bit pixels into that picture, clipped to
 * the screen.
 */
#include "vxplatform/display.h"

#include <algorithm>
#include <cstddef>

#include "vxplatform/gdi.h"

namespace vxp {
namespace {

std::vector<display_mode> make_modes() {
    const int sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 720}, {1280, 1024},
                            {1600, 900}, {1600, 1200}, {1920, 1080}};
    std::vector<display_mode> modes;
    // Grouped by depth, then size: 3 depths times 9 sizes give 27 modes.
    for (const int bits : {16, 24, 32})
        for (const auto &s : sizes) modes.push_back({s[0], s[1], bits});
    return modes;
}

struct display_record {
    display_mode mode;
    std::vector<std::uint32_t> picture;
    display_record() { resize(); }
    // Must follow each change of mode, because drawing computes row offsets from the mode's width.
    void resize() { picture.assign(static_cast<std::size_t>(mode.width) * static_cast<std::size_t>(mode.height), 0); }
};

display_record &the_display() {
    static display_record record;
    return record;
}

}  // namespace

const std::vector<display_mode> &display_modes() {
    static const std::vector<display_mode> modes = make_modes();
    return modes;
}

bool display_mode_supported(int width, int height, int bits_per_pixel) {
    for (const display_mode &m : display_modes())
        if (m.width == width && m.height == height && m.bits_per_pixel == bits_per_pixel) return true;
    return false;
}

display_mode display_get_mode() { return the_display().mode; }

int display_set_mode(int width, int height, int bits_per_pixel) {
    if (!display_mode_supported(width, height, bits_per_pixel)) return -1;
    display_host_set_mode({width, height, bits_per_pixel});
    return 0;
}

// Skips the list, so the host may choose any positive size; a smaller one leaves mode and picture
// untouched. Setting the same mode again still clears the picture.
void display_host_set_mode(display_mode mode) {
    display_record &d = the_display();
    if (mode.width < 1 || mode.height < 1) return;
    d.mode = mode;
    d.resize();
}

std::vector<std::uint32_t> &display_picture() { return the_display().picture; }

bool display_show_window(window_id window) {
    window_state state;
    picture_view view;
    if (!get_window(window, state) || !state.visible || state.minimized) return false;
    if (!get_window_picture(window, view) || view.bits != 16 || !view.pixels) return false;
    display_record &d = the_display();
    const int width = std::min(view.width, state.width), height = std::min(view.height, state.height);
    // A window at x = -10 and 100 wide gives x0 = 0 and x1 = 90, with reading starting at its
    // column 10. One wholly off screen leaves the loops empty, yet the result is still true.
    const int x0 = std::max(0, state.x), y0 = std::max(0, state.y);
    const int x1 = std::min(d.mode.width, state.x + width), y1 = std::min(d.mode.height, state.y + height);
    for (int y = y0; y < y1; ++y) {
        // The stride counts bytes, so the row is found through a char pointer before the cast to
        // pixels.
        const auto *row = reinterpret_cast<const std::uint16_t *>(static_cast<const char *>(view.pixels) +
                                                                   static_cast<std::ptrdiff_t>(y - state.y) * view.stride_bytes);
        std::uint32_t *out = d.picture.data() + static_cast<std::size_t>(y) * d.mode.width;
        for (int x = x0; x < x1; ++x) {
            const std::uint16_t p = row[x - state.x];
            // 5-6-5 widened to 8 bits a channel, the top bits repeated below.
            const std::uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
            // Full red, 31, becomes 248 | 7 = 255; the top byte stays 0.
            out[x] = ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
        }
    }
    return true;
}

}  // namespace vxp
