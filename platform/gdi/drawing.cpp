// Pixels, lines, rectangles and block copies on the picture a DC draws into.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gdi_objects.h"

namespace vxp {

using namespace gdi_detail;

namespace {

colour tool_colour(gdi_id id) {
    tool *t = find_tool(id);
    return t ? t->c : 0;
}

void put_clipped(picture &p, long long x, long long y, colour c) {
    if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.put(static_cast<int>(x), static_cast<int>(y), c);
}

// A pixel of a pen `width` wide: a square centred on it (the extra pixel of an even width goes
// right and down).
void put_wide(picture &p, long long x, long long y, colour c, int width) {
    if (width <= 1) return put_clipped(p, x, y, c);
    long long from = -(width - 1) / 2, to = width / 2;
    for (long long dy = from; dy <= to; ++dy)
        for (long long dx = from; dx <= to; ++dx) put_clipped(p, x + dx, y + dy, c);
}

// Copies the picture's pixels out first, so a block copied onto its own picture reads the old pixels.
bool copy_block(gdi_id dst, int x, int y, int width, int height, gdi_id src, int sx, int sy, int sw, int sh) {
    picture *to = dc_picture(dst);
    picture *from = dc_picture(src);
    if (!to || !from || width <= 0 || height <= 0 || sw <= 0 || sh <= 0) return false;
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + width, to->width));
    int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + height, to->height));
    if (x0 >= x1 || y0 >= y1) return true;
    std::vector<colour> block;
    block.reserve(static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0));
    for (int ty = y0; ty < y1; ++ty)
        for (int tx = x0; tx < x1; ++tx) {
            // The source pixel under the centre of the target pixel.
            long long fx = sx + ((2LL * (tx - x) + 1) * sw) / (2LL * width);
            long long fy = sy + ((2LL * (ty - y) + 1) * sh) / (2LL * height);
            bool inside = fx >= 0 && fy >= 0 && fx < from->width && fy < from->height;
            block.push_back(inside ? from->get(static_cast<int>(fx), static_cast<int>(fy)) : invalid_colour);
        }
    size_t i = 0;
    for (int ty = y0; ty < y1; ++ty)
        for (int tx = x0; tx < x1; ++tx, ++i)
            if (block[i] != invalid_colour) to->put(tx, ty, block[i]);
    return true;
}

}  // namespace

bool set_pixel(gdi_id dc, int x, int y, colour c) {
    picture *p = dc_picture(dc);
    if (!p || !p->contains(x, y)) return false;
    p->put(x, y, c);
    return true;
}

colour get_pixel(gdi_id dc, int x, int y) {
    picture *p = dc_picture(dc);
    if (!p || !p->contains(x, y)) return invalid_colour;
    return p->get(x, y);
}

bool move_to(gdi_id dc, int x, int y) {
    device_context *d = find_dc(dc);
    if (!d) return false;
    d->x = x;
    d->y = y;
    return true;
}

bool line_to(gdi_id dc, int x, int y) {
    device_context *d = find_dc(dc);
    picture *p = dc_picture(dc);
    if (!d || !p) return false;
    colour c = tool_colour(d->pen);
    tool *pen = find_tool(d->pen);
    int width = pen ? pen->width : 1;
    // Bresenham from the current position; the end point itself is not drawn.
    long long cx = d->x, cy = d->y;
    long long dx = std::llabs(x - cx), dy = -std::llabs(y - cy);
    int stepx = cx < x ? 1 : -1, stepy = cy < y ? 1 : -1;
    long long err = dx + dy;
    // Both ends beyond the same edge: nothing of the line can show.
    long long reach = width / 2;
    bool outside = (cx < -reach && x < -reach) || (cy < -reach && y < -reach) ||
                   (cx >= p->width + reach && x >= p->width + reach) ||
                   (cy >= p->height + reach && y >= p->height + reach);
    while (!outside && (cx != x || cy != y)) {
        put_wide(*p, cx, cy, c, width);
        long long e2 = 2 * err;
        if (e2 >= dy) { err += dy; cx += stepx; }
        if (e2 <= dx) { err += dx; cy += stepy; }
    }
    d->x = x;
    d->y = y;
    return true;
}

bool rectangle(gdi_id dc, int left, int top, int right, int bottom) {
    device_context *d = find_dc(dc);
    picture *p = dc_picture(dc);
    if (!d || !p) return false;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // The sides are measured in 64 bits: coordinates at the ends of the int range must not wrap.
    if (static_cast<long long>(right) - left < 1 || static_cast<long long>(bottom) - top < 1) return true;
    colour pen = tool_colour(d->pen), brush = tool_colour(d->brush);
    // The last column and row inside are right - 1 and bottom - 1.
    int x0 = std::max(left, 0), y0 = std::max(top, 0);
    int x1 = std::min(right, p->width), y1 = std::min(bottom, p->height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            bool edge = x == left || x == right - 1 || y == top || y == bottom - 1;
            p->put(x, y, edge ? pen : brush);
        }
    return true;
}

bool bit_blt(gdi_id dst, int x, int y, int width, int height, gdi_id src, int sx, int sy) {
    return copy_block(dst, x, y, width, height, src, sx, sy, width, height);
}

bool stretch_blt(gdi_id dst, int x, int y, int width, int height, gdi_id src, int sx, int sy, int sw, int sh) {
    return copy_block(dst, x, y, width, height, src, sx, sy, sw, sh);
}

}  // namespace vxp
