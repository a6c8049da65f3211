#pragma once
// Pictures, device contexts, pens and brushes under 32-bit ids, shared by everything that loads
// libvxplatform. A picture is 16-bit 5-6-5 (rows top-down, each row an even number of 16-bit
// cells, so a host can wrap it as it is) or 24-bit (blue, green, red; rows top-down, padded to 4
// bytes). A DC draws into the picture selected into it with its pen and brush, by the usual rules:
// a line leaves out its last pixel, a rectangle leaves out its right and bottom edge. Every call
// takes ids as untrusted: a stale, wrong-kind or zero id makes it fail (false, 0), never crash.
#include <cstdint>

#include "vxplatform/api.h"
#include "vxplatform/windows.h"

namespace vxp {

using gdi_id = std::uint32_t;  // 0 is none; ids are never reused within a process
using colour = std::uint32_t;  // 0x00RRGGBB

constexpr colour invalid_colour = 0xFFFFFFFFu;
constexpr colour make_colour(int r, int g, int b) {
    return (static_cast<colour>(r & 0xFF) << 16) | (static_cast<colour>(g & 0xFF) << 8) |
           static_cast<colour>(b & 0xFF);
}
constexpr int colour_red(colour c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int colour_green(colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int colour_blue(colour c) { return static_cast<int>(c & 0xFF); }

// The pixels of a picture, for the renderer and a host. Valid until the picture is deleted.
struct picture_view {
    void *pixels = nullptr;
    int width = 0;
    int height = 0;
    int bits = 0;          // 16 or 24
    int stride_bytes = 0;  // 16 bits: 2 * (width rounded up to even); 24 bits: 3 * width rounded up to 4
};

// The largest width or height of a picture.
constexpr int largest_picture_side = 32767;

// Pictures. `bits` is 16 or 24; sizes from 1 to largest_picture_side. 0 when refused.
VXP_API gdi_id create_bitmap(int width, int height, int bits);
VXP_API bool get_bitmap(gdi_id bitmap, picture_view &out);

// Solid pens of a width in pixels (below 1 counts as 1) and solid brushes.
VXP_API gdi_id create_pen(colour c, int width = 1);
// A pen's width; 0 for an id that is not a pen.
VXP_API int pen_width(gdi_id pen);
VXP_API gdi_id create_solid_brush(colour c);
// A brush that paints nothing: a rectangle, ellipse or polygon drawn with it is an outline only,
// its inside left as it was.
VXP_API gdi_id create_hollow_brush();

// Deletes a picture, pen or brush. Refused (false) while it is selected into a DC.
VXP_API bool delete_object(gdi_id object);
VXP_API bool is_gdi_object(gdi_id object);

// A memory DC starts with a 1 x 1 picture of its own, a black pen and a white brush. `like` (a DC
// or 0) is accepted for the caller's sake: every DC here draws the same pictures.
VXP_API gdi_id create_compatible_dc(gdi_id like);
VXP_API bool delete_dc(gdi_id dc);
// Selects a picture, pen or brush and returns the one of that sort it replaces (0 on failure). A
// picture may be selected into one DC at a time.
VXP_API gdi_id select_object(gdi_id dc, gdi_id object);

// A DC that draws into a window's picture, which is kept per window and remade (cleared to black)
// when the window's client size changed. release_dc ends the DC; the picture stays with the window.
VXP_API gdi_id get_window_dc(window_id window);
VXP_API bool release_dc(window_id window, gdi_id dc);
// The window's picture as last drawn (false when it has none yet).
VXP_API bool get_window_picture(window_id window, picture_view &out);

VXP_API bool get_dc_picture(gdi_id dc, picture_view &out);

// Drawing. Coordinates outside the picture are clipped.
VXP_API bool set_pixel(gdi_id dc, int x, int y, colour c);
VXP_API colour get_pixel(gdi_id dc, int x, int y);  // invalid_colour outside the picture
VXP_API bool move_to(gdi_id dc, int x, int y);
VXP_API bool line_to(gdi_id dc, int x, int y);
// A pen of width 2 draws each pixel of the thin line and its neighbour below (a line closer to
// horizontal) or to its right (otherwise); wider pens a square per pixel. A line is clipped
// before it is stepped: a far-off line costs no more than one across the picture.
// A rectangle's outline is as thick as the pen, inside the rectangle.
VXP_API bool rectangle(gdi_id dc, int left, int top, int right, int bottom);
// The ellipse inscribed in the box from (left, top) to (right, bottom), the right and bottom edge
// left out as for a rectangle: a pixel whose centre lies inside it is drawn, with the pen when its
// centre is less than the pen's width inside the edge, else with the brush.
VXP_API bool ellipse(gdi_id dc, int left, int top, int right, int bottom);
// Draws `lines` polylines, the i-th of counts[i] (at least 2) points, one after the other in
// `points`, with the pen; the current position is neither used nor moved. Bad counts draw nothing.
struct point {
    int x = 0, y = 0;
};
VXP_API bool poly_polyline(gdi_id dc, const point *points, const int *counts, int lines);
// A closed polygon through `count` points (at least 2): the pixels whose centres lie inside it by
// the even-odd rule are filled with the brush, then its sides are drawn with the pen, the last
// point joined to the first.
VXP_API bool polygon(gdi_id dc, const point *points, int count);
// Fills the rectangle from (left, top) to (right, bottom) with the colour, the right and bottom
// edge left out; no pen or brush is used. An empty or reversed rectangle fills nothing.
VXP_API bool fill_rect(gdi_id dc, int left, int top, int right, int bottom, colour c);
// Copies a width x height block from (sx, sy) of src to (x, y) of dst.
VXP_API bool bit_blt(gdi_id dst, int x, int y, int width, int height, gdi_id src, int sx, int sy);
// Text in a fixed 5 x 7 font of printable ASCII (anything else shows as '?'), one cell of
// text_cell_width x text_cell_height pixels a character from (x, y), the top-left corner of the
// first cell: only the glyphs' pixels are drawn, in colour `c`. The number of characters drawn.
constexpr int text_cell_width = 6, text_cell_height = 8;
VXP_API int text_out(gdi_id dc, int x, int y, const char *text, colour c);
// Scales a sw x sh block of src onto a width x height block of dst, nearest neighbour.
VXP_API bool stretch_blt(gdi_id dst, int x, int y, int width, int height, gdi_id src, int sx, int sy, int sw,
                         int sh);

}  // namespace vxp
