// Pixels, lines, rectangles, ellipses, polygons and block copies on the picture a DC draws into.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gdi_objects.h"

namespace vxp {

using namespace gdi_detail;

namespace {

colour tool_colour(gdi_id id) {
    tool *t = find_tool(id);
    return t ? t->c : 0;
}

bool hollow(gdi_id brush) {
    tool *t = find_tool(brush);
    return t && t->hollow;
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

// An unscaled copy between pictures of one depth moves bytes: whole row pieces, the same pixels
// the general path below would write (a 5-6-5 pixel read as a colour and written back is the same
// pixel). Target pixels over no source pixel stay as they were. Onto its own picture the rows go
// in the order that reads each source row before it is written, and memmove keeps each row right.
void copy_rows(picture &to, const picture &from, int x0, int y0, int x1, int y1, long long dx, long long dy) {
    // Target column tx reads source column tx + dx: the source's columns bound the piece.
    const long long first = std::max<long long>(x0, -dx), last = std::min<long long>(x1, from.width - dx);
    if (first >= last) return;
    const size_t cell = to.bits == 16 ? 2 : 3;
    const size_t bytes = static_cast<size_t>(last - first) * cell;
    const bool upwards = &to == &from && dy < 0;  // the target lies below its source
    for (int i = 0; i < y1 - y0; ++i) {
        const int ty = upwards ? y1 - 1 - i : y0 + i;
        const long long fy = ty + dy;
        if (fy < 0 || fy >= from.height) continue;
        std::memmove(&to.data[static_cast<size_t>(ty) * static_cast<size_t>(to.stride) + static_cast<size_t>(first) * cell],
                     &from.data[static_cast<size_t>(fy) * static_cast<size_t>(from.stride) +
                                static_cast<size_t>(first + dx) * cell],
                     bytes);
    }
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
    if (sw == width && sh == height && to->bits == from->bits) {
        copy_rows(*to, *from, x0, y0, x1, y1, static_cast<long long>(sx) - x, static_cast<long long>(sy) - y);
        return true;
    }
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

namespace {

// The pixels of the thin line from (x0, y0) towards (x1, y1), its last pixel left out, drawn with
// the pen's width. Only the steps whose major coordinate can reach the picture are visited: the
// minor coordinate of step n is worked out directly from the stepping's error term (the same
// pixels as stepping every point from the start), so a line far outside costs nothing.
void draw_line(picture &p, long long x0, long long y0, long long x1, long long y1, colour c, int width) {
    using wide = __int128;
    long long dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    bool x_major = dx >= dy;
    long long major = x_major ? dx : dy, minor = x_major ? dy : dx;
    if (major == 0) return;
    long long reach = width / 2;
    // Steps n with the major coordinate inside [-reach, size + reach).
    long long start = x_major ? x0 : y0, size = x_major ? p.width : p.height;
    int step = x_major ? sx : sy;
    long long lo = -reach - 1, hi = size + reach;  // open bounds
    long long n_first, n_last;
    if (step > 0) {
        n_first = std::max<long long>(0, lo + 1 - start);
        n_last = std::min<long long>(major - 1, hi - 1 - start);
    } else {
        n_first = std::max<long long>(0, start - (hi - 1));
        n_last = std::min<long long>(major - 1, start - (lo + 1));
    }
    // Width 2: the neighbour below on a line closer to horizontal, else the one to the right.
    bool flat = dx > dy;
    for (long long n = n_first; n <= n_last; ++n) {
        // The minor steps taken after n major steps.
        long long m = static_cast<long long>((2 * static_cast<wide>(n) * minor + major) / (2 * static_cast<wide>(major)));
        long long px = x_major ? x0 + sx * n : x0 + sx * m;
        long long py = x_major ? y0 + sy * m : y0 + sy * n;
        if (width == 2) {
            put_clipped(p, px, py, c);
            put_clipped(p, flat ? px : px + 1, flat ? py + 1 : py, c);
        } else {
            put_wide(p, px, py, c, width);
        }
    }
}

}  // namespace

bool line_to(gdi_id dc, int x, int y) {
    device_context *d = find_dc(dc);
    picture *p = dc_picture(dc);
    if (!d || !p) return false;
    tool *pen = find_tool(d->pen);
    draw_line(*p, d->x, d->y, x, y, tool_colour(d->pen), pen ? pen->width : 1);
    d->x = x;
    d->y = y;
    return true;
}

bool poly_polyline(gdi_id dc, const point *points, const int *counts, int lines) {
    device_context *d = find_dc(dc);
    picture *p = dc_picture(dc);
    if (!d || !p || lines < 0 || (lines > 0 && (!points || !counts))) return false;
    for (int i = 0; i < lines; ++i)
        if (counts[i] < 2) return false;
    tool *pen = find_tool(d->pen);
    colour c = tool_colour(d->pen);
    int width = pen ? pen->width : 1;
    for (int i = 0; i < lines; ++i) {
        for (int k = 1; k < counts[i]; ++k)
            draw_line(*p, points[k - 1].x, points[k - 1].y, points[k].x, points[k].y, c, width);
        points += counts[i];
    }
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
    const bool fill = !hollow(d->brush);
    tool *pen_tool = find_tool(d->pen);
    // A wide pen's outline grows inward, so the rectangle keeps its outer size.
    long long w = pen_tool ? pen_tool->width : 1;
    // The last column and row inside are right - 1 and bottom - 1.
    int x0 = std::max(left, 0), y0 = std::max(top, 0);
    int x1 = std::min(right, p->width), y1 = std::min(bottom, p->height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            bool edge = x < left + w || x >= right - w || y < top + w || y >= bottom - w;
            if (edge) p->put(x, y, pen);
            else if (fill) p->put(x, y, brush);
        }
    return true;
}

bool ellipse(gdi_id dc, int left, int top, int right, int bottom) {
    device_context *d = find_dc(dc);
    picture *p = dc_picture(dc);
    if (!d || !p) return false;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (static_cast<long long>(right) - left < 1 || static_cast<long long>(bottom) - top < 1) return true;
    const colour pen = tool_colour(d->pen), brush = tool_colour(d->brush);
    tool *pen_tool = find_tool(d->pen);
    const double w = pen_tool ? pen_tool->width : 1;
    // Centre and half axes of the box, in pixel-centre coordinates.
    const double cx = (static_cast<double>(left) + right) / 2, cy = (static_cast<double>(top) + bottom) / 2;
    const double ax = (static_cast<double>(right) - left) / 2, ay = (static_cast<double>(bottom) - top) / 2;
    const double ix = ax - w, iy = ay - w;  // the edge of the brush's part
    auto inside = [](double dx, double dy, double hx, double hy) {
        return hx > 0 && hy > 0 && (dx / hx) * (dx / hx) + (dy / hy) * (dy / hy) <= 1;
    };
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = std::min(right, p->width), y1 = std::min(bottom, p->height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (!inside(dx, dy, ax, ay)) continue;
            if (!inside(dx, dy, ix, iy)) p->put(x, y, pen);
            else if (!hollow(d->brush)) p->put(x, y, brush);
        }
    return true;
}

bool polygon(gdi_id dc, const point *points, int count) {
    device_context *d = find_dc(dc);
    picture *p = dc_picture(dc);
    if (!d || !p || !points || count < 2) return false;
    const colour brush = tool_colour(d->brush), pen = tool_colour(d->pen);
    tool *pen_tool = find_tool(d->pen);
    const int width = pen_tool ? pen_tool->width : 1;
    // The inside, row by row: the crossings of the row's pixel centres with the sides, in pairs.
    long long top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min<long long>(top, points[i].y);
        bottom = std::max<long long>(bottom, points[i].y);
    }
    std::vector<double> crossings;
    if (hollow(d->brush)) bottom = top;  // an outline only
    for (long long y = std::max<long long>(top, 0); y < std::min<long long>(bottom, p->height); ++y) {
        const double yc = static_cast<double>(y) + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const point &a = points[i], &b = points[(i + 1) % count];
            if ((a.y <= yc) == (b.y <= yc)) continue;
            crossings.push_back(a.x + (yc - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Pixels whose centre x + 0.5 lies in [from, to).
            const double from = std::max(std::ceil(crossings[k] - 0.5), 0.0);
            const double to = std::min(std::ceil(crossings[k + 1] - 0.5), static_cast<double>(p->width));
            for (double x = from; x < to; ++x) p->put(static_cast<int>(x), static_cast<int>(y), brush);
        }
    }
    for (int i = 0; i < count; ++i) {
        const point &a = points[i], &b = points[(i + 1) % count];
        draw_line(*p, a.x, a.y, b.x, b.y, pen, width);
    }
    return true;
}

bool fill_rect(gdi_id dc, int left, int top, int right, int bottom, colour c) {
    picture *p = dc_picture(dc);
    if (!p) return false;
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = std::min(right, p->width), y1 = std::min(bottom, p->height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) p->put(x, y, c & 0xFFFFFF);
    return true;
}

bool bit_blt(gdi_id dst, int x, int y, int width, int height, gdi_id src, int sx, int sy) {
    return copy_block(dst, x, y, width, height, src, sx, sy, width, height);
}

bool stretch_blt(gdi_id dst, int x, int y, int width, int height, gdi_id src, int sx, int sy, int sw, int sh) {
    return copy_block(dst, x, y, width, height, src, sx, sy, sw, sh);
}

}  // namespace vxp
