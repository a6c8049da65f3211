#pragma once
// The tables behind gdi.h, shared by the files of this folder only.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "vxplatform/gdi.h"

namespace vxp::gdi_detail {

struct picture {
    int width = 0, height = 0, bits = 16, stride = 0;
    std::vector<std::uint8_t> data;
    gdi_id selected_in = 0;       // the memory DC that holds it, or 0
    window_id window_owner = 0;   // a window's picture: deleted only with the window's next one

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    colour get(int x, int y) const;
    void put(int x, int y, colour c);
    picture_view view();
};

struct device_context {
    gdi_id bitmap = 0;
    gdi_id own_bitmap = 0;  // the 1 x 1 picture a memory DC starts with
    gdi_id pen = 0, brush = 0;
    window_id window = 0;   // a window's DC
    int x = 0, y = 0;       // current position
};

struct tool {
    colour c = 0;
    bool stock = false;
    int width = 1;  // a pen's width in pixels
    bool hollow = false;  // a brush that paints nothing
};

// The picture a DC draws into, or nullptr for a bad id.
picture *dc_picture(gdi_id dc);
device_context *find_dc(gdi_id dc);
picture *find_picture(gdi_id bitmap);
tool *find_tool(gdi_id pen_or_brush);

}  // namespace vxp::gdi_detail
