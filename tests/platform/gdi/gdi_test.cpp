// Pictures and device contexts: the drawing rules a renderer and a host rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "vxplatform/gdi.h"
#include "vxplatform/windows.h"

namespace {

using vxp::colour;
using vxp::make_colour;

// Each channel is a value that 5-6-5 holds exactly (248 is 31 * 8, 252 is 63 * 4), so a pixel read
// back from a 16-bit picture compares equal to the colour that was set.
const colour red = make_colour(248, 0, 0), blue = make_colour(0, 0, 248), white = make_colour(248, 252, 248),
             black = 0;

// A memory DC with its own 16-bit picture, both ended with the fixture.
struct canvas {
    // Members are initialised in the order they are declared: the DC first, then its picture, and
    // the constructor body can then select the one into the other.
    vxp::gdi_id dc = vxp::create_compatible_dc(0);
    vxp::gdi_id bitmap;
    vxp::gdi_id old_bitmap;
    canvas(int width, int height, int bits = 16) : bitmap(vxp::create_bitmap(width, height, bits)) {
        // select_object returns what was selected before; the destructor needs that id to take the
        // picture out of the DC again.
        old_bitmap = vxp::select_object(dc, bitmap);
    }
    ~canvas() {
        // The old picture goes back first because delete_object refuses one that is still selected
        // into a DC; without this the fixture's picture would stay behind.
        vxp::select_object(dc, old_bitmap);
        vxp::delete_dc(dc);
        vxp::delete_object(bitmap);
    }
    // One letter per pixel: '.' black, 'r' red, 'b' blue, 'w' white, '?' anything else.
    std::string row(int y, int width) const {
        std::string s;
        for (int x = 0; x < width; ++x) {
            colour c = vxp::get_pixel(dc, x, y);
            s += c == black ? '.' : c == red ? 'r' : c == blue ? 'b' : c == white ? 'w' : '?';
        }
        return s;
    }
    std::vector<std::string> rows(int width, int height) const {
        std::vector<std::string> out;
        for (int y = 0; y < height; ++y) out.push_back(row(y, width));
        return out;
    }
};

TEST(GdiPictures, SixteenBitLayoutIsTopDownFiveSixFiveWithEvenStride) {
    for (int width : {1, 2, 3, 640}) {
        canvas c(width, 2);
        vxp::picture_view v;
        ASSERT_TRUE(vxp::get_dc_picture(c.dc, v));
        EXPECT_EQ(v.bits, 16);
        // Rows are padded to an even number of pixels, that is to 4 bytes: width 1 gives 4 bytes,
        // width 3 gives (3 + 1) / 2 * 2 = 4 pixels or 8 bytes, and width 640 gives 1280 with no
        // padding.
        EXPECT_EQ(v.stride_bytes, 2 * ((width + 1) / 2 * 2)) << width;
        // This colour sets only the lowest bit of each channel: red 1 << 11, green 1 << 5 and blue
        // 1 add up to 0x0821. The cell is looked for one stride past the start, so a picture
        // stored bottom up or with another channel order would not match.
        ASSERT_TRUE(vxp::set_pixel(c.dc, width - 1, 1, make_colour(8, 4, 8)));
        std::uint16_t cell;
        std::memcpy(&cell, static_cast<char *>(v.pixels) + v.stride_bytes + 2 * (width - 1), 2);
        EXPECT_EQ(cell, 0x0821);
    }
}

TEST(GdiPictures, PixelsKeepTheirPictureDepthsPrecision) {
    canvas sixteen(2, 1), twenty_four(2, 1, 24);
    vxp::set_pixel(sixteen.dc, 0, 0, make_colour(255, 255, 255));
    vxp::set_pixel(twenty_four.dc, 0, 0, make_colour(201, 3, 77));
    // Sixteen bits drop the low three bits of red and blue and the low two of green, so 255 reads
    // back as 248 or 252; the 24-bit picture keeps each value whole.
    EXPECT_EQ(vxp::get_pixel(sixteen.dc, 0, 0), make_colour(248, 252, 248));
    EXPECT_EQ(vxp::get_pixel(twenty_four.dc, 0, 0), make_colour(201, 3, 77));
    vxp::picture_view v;
    ASSERT_TRUE(vxp::get_bitmap(twenty_four.bitmap, v));
    // Two pixels of 3 bytes make 6, padded to the next multiple of 4.
    EXPECT_EQ(v.stride_bytes, 8);
    auto *p = static_cast<unsigned char *>(v.pixels);
    EXPECT_EQ(p[0], 77);  // blue first
    EXPECT_EQ(p[2], 201);
    // Column 2 is one past the right edge of a picture two pixels wide. Outside the picture a read
    // gives invalid_colour and a write returns false, where the drawing calls clip and succeed.
    EXPECT_EQ(vxp::get_pixel(sixteen.dc, 2, 0), vxp::invalid_colour);
    EXPECT_FALSE(vxp::set_pixel(sixteen.dc, -1, 0, red));
}

TEST(GdiDrawing, RectangleMarkLeavesOutItsRightAndBottomEdge) {
    canvas c(8, 8);
    vxp::gdi_id pen = vxp::create_pen(red), brush = vxp::create_solid_brush(blue);
    vxp::gdi_id old_pen = vxp::select_object(c.dc, pen), old_brush = vxp::select_object(c.dc, brush);
    int x = 4, y = 3;
    // The corners are (2, 1) and (6, 5). With the right and bottom left out, columns 2 to 5 and
    // rows 1 to 4 are drawn: a ring of the pen one pixel wide around a 2 x 2 inside filled by the
    // brush.
    ASSERT_TRUE(vxp::rectangle(c.dc, x - 2, y - 2, x + 2, y + 2));
    EXPECT_EQ(c.rows(8, 7), (std::vector<std::string>{"........", "..rrrr..", "..rbbr..", "..rbbr..", "..rrrr..",
                                                        "........", "........"}));
    // Both tools must leave the DC before they are deleted, as delete_object returns false for a
    // tool still selected.
    vxp::select_object(c.dc, old_pen);
    vxp::select_object(c.dc, old_brush);
    EXPECT_TRUE(vxp::delete_object(pen));
    EXPECT_TRUE(vxp::delete_object(brush));
}

TEST(GdiDrawing, DefaultToolsAreABlackPenAndAWhiteBrushAndRectanglesClip) {
    canvas c(4, 3);
    // The top and right edges fall outside; the left (x = 1) and bottom (y = 2) edges take the pen.
    ASSERT_TRUE(vxp::rectangle(c.dc, 1, -5, 10, 3));
    // Column 0 is untouched and column 1 is the pen's; both read as '.', since a new picture
    // starts black. Columns 2 and 3 of the upper two rows are inside and take the brush.
    EXPECT_EQ(c.rows(4, 3), (std::vector<std::string>{"..ww", "..ww", "...."}));
}

TEST(GdiDrawing, ARectangleAcrossTheWholeIntRangeFillsThePicture) {
    canvas c(4, 3);
    // The width here, INT_MAX - INT_MIN, does not fit an int, so clipping has to come before any
    // such difference is taken in int. All four edges lie outside the picture, so only the white
    // brush shows.
    ASSERT_TRUE(vxp::rectangle(c.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    EXPECT_EQ(c.rows(4, 3), (std::vector<std::string>{"wwww", "wwww", "wwww"}));
}

// One line from (x0, y0) to (x1, y1) and the 5 x 3 picture it must leave.
struct line_case {
    int x0, y0, x1, y1;
    std::vector<std::string> rows;
};

TEST(GdiDrawing, LineToLeavesOutItsLastPixelAndMovesThePosition) {
    // The end left out is the one the line runs to, not the right or lower one: from (4, 2) to (0,
    // 2) it is column 0 that stays black. A line that ends where it starts therefore draws
    // nothing, and one that begins and ends outside is clipped to the row.
    const line_case cases[] = {
        {0, 0, 4, 0, {"rrrr.", ".....", "....."}},
        {4, 2, 0, 2, {".....", ".....", ".rrrr"}},
        {0, 0, 3, 3, {"r....", ".r...", "..r.."}},
        {2, 0, 2, 2, {"..r..", "..r..", "....."}},
        {1, 1, 1, 1, {".....", ".....", "....."}},
        {-10, 1, 30, 1, {".....", "rrrrr", "....."}},
    };
    for (const line_case &l : cases) {
        canvas c(5, 3);
        vxp::gdi_id pen = vxp::create_pen(red);
        vxp::gdi_id old = vxp::select_object(c.dc, pen);
        ASSERT_TRUE(vxp::move_to(c.dc, l.x0, l.y0));
        ASSERT_TRUE(vxp::line_to(c.dc, l.x1, l.y1));
        EXPECT_EQ(c.rows(5, 3), l.rows) << l.x0 << "," << l.y0 << " -> " << l.x1 << "," << l.y1;
        vxp::select_object(c.dc, old);
        vxp::delete_object(pen);
    }
}

TEST(GdiDrawing, ConsecutiveLinesJoinAtTheCurrentPosition) {
    canvas c(4, 4);
    vxp::gdi_id pen = vxp::create_pen(red);
    vxp::gdi_id old = vxp::select_object(c.dc, pen);
    vxp::move_to(c.dc, 0, 0);
    vxp::line_to(c.dc, 3, 0);
    vxp::line_to(c.dc, 3, 3);  // starts at (3, 0), the pixel the first line left out
    // The corner (3, 0) is drawn by the second line as its first pixel, while (3, 3), the end of
    // the second, stays black.
    EXPECT_EQ(c.rows(4, 4), (std::vector<std::string>{"rrrr", "...r", "...r", "...."}));
    vxp::select_object(c.dc, old);
    vxp::delete_object(pen);
}

// A 2 x 2 source: red, blue / white, black.
void paint_quad(const canvas &src) {
    // Only three pixels are set; the fourth, (1, 1), is black because a new picture starts so.
    vxp::set_pixel(src.dc, 0, 0, red);
    vxp::set_pixel(src.dc, 1, 0, blue);
    vxp::set_pixel(src.dc, 0, 1, white);
}

TEST(GdiBlocks, StretchBltScalesByNearestNeighbour) {
    canvas src(2, 2), dst(5, 4);
    paint_quad(src);
    // Each source pixel becomes a 2 x 2 block. The target is one column wider than the block, and
    // that fifth column must stay black.
    ASSERT_TRUE(vxp::stretch_blt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2));
    EXPECT_EQ(dst.rows(5, 4), (std::vector<std::string>{"rrbb.", "rrbb.", "ww...", "ww..."}));
    canvas small(1, 1);
    ASSERT_TRUE(vxp::stretch_blt(small.dc, 0, 0, 1, 1, dst.dc, 0, 0, 4, 4));  // samples the centre pixel
    // The centre of the 4 x 4 block falls on pixel (2, 2), in the black quarter; a sample from the
    // top left corner would give 'r'.
    EXPECT_EQ(small.row(0, 1), ".");
}

TEST(GdiBlocks, BitBltCopiesClipsAndMixesDepths) {
    canvas src(2, 2, 24), dst(3, 3);
    paint_quad(src);
    ASSERT_TRUE(vxp::bit_blt(dst.dc, 1, 1, 2, 2, src.dc, 0, 0));
    EXPECT_EQ(dst.rows(3, 3), (std::vector<std::string>{"...", ".rb", ".w."}));
    // The block starts one pixel up and left of the picture, so target (0, 0) takes source (1, 1),
    // which is black, and the top row looks as before.
    ASSERT_TRUE(vxp::bit_blt(dst.dc, -1, -1, 2, 2, src.dc, 0, 0));  // only the lower right lands
    EXPECT_EQ(dst.row(0, 3), "...");
    // Onto itself: reads the old pixels; where the source lies outside, the target stays as it was.
    ASSERT_TRUE(vxp::bit_blt(dst.dc, 0, 0, 3, 3, dst.dc, 1, 1));
    // Target (0, 0) takes the old (1, 1), red, and (0, 1) takes the old (1, 2), white. Column 2
    // and row 2 would read from column 3 or row 3, outside the picture, so they keep their blue
    // and white.
    EXPECT_EQ(dst.rows(3, 3), (std::vector<std::string>{"rb.", "w.b", ".w."}));
}

// The raw bytes of a DC's picture, padding included.
std::vector<std::uint8_t> picture_bytes(vxp::gdi_id dc) {
    vxp::picture_view v;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot stand
    // in a function that returns one.
    EXPECT_TRUE(vxp::get_dc_picture(dc, v));
    const auto *p = static_cast<const std::uint8_t *>(v.pixels);
    // The vector is a copy, so it still holds the old bytes after a later call draws into the
    // picture.
    return {p, p + static_cast<std::size_t>(v.stride_bytes) * static_cast<std::size_t>(v.height)};
}

// Fills every byte of the picture, padding included, with a pattern of its own.
void scribble(vxp::gdi_id dc, std::uint32_t seed) {
    vxp::picture_view v;
    ASSERT_TRUE(vxp::get_dc_picture(dc, v));
    auto *p = static_cast<std::uint8_t *>(v.pixels);
    for (std::size_t i = 0; i < static_cast<std::size_t>(v.stride_bytes) * static_cast<std::size_t>(v.height); ++i) {
        // A linear congruential step, wrapping at 32 bits. The top byte is used because the low
        // bits of such a generator repeat after a short period. The same seed on pictures of one
        // size gives the same bytes, which lets two targets start out equal.
        seed = seed * 1664525u + 1013904223u;
        p[i] = static_cast<std::uint8_t>(seed >> 24);
    }
}

// What an unscaled copy must leave in the target: each target pixel inside the block and over a
// source pixel takes that pixel's bytes (as the source was before the copy); every other byte,
// padding included, stays.
std::vector<std::uint8_t> expected_copy(std::vector<std::uint8_t> to, const vxp::picture_view &tv,
                                        const std::vector<std::uint8_t> &from, const vxp::picture_view &fv,
                                        long long x, long long y, long long w, long long h, long long sx,
                                        long long sy) {
    const int cell = tv.bits / 8;
    // The sums are made in long long, so x + w and y + h cannot overflow even for blocks at the
    // ends of the int range.
    for (long long ty = std::max(0LL, y); ty < std::min<long long>(y + h, tv.height); ++ty)
        for (long long tx = std::max(0LL, x); tx < std::min<long long>(x + w, tv.width); ++tx) {
            // The source pixel keeps its offset within the block. With x = 1 and sx = -3, target
            // column 1 maps to column -3 and is skipped, and column 4 is the first to take a
            // pixel, from column 0.
            long long fx = sx + tx - x, fy = sy + ty - y;
            if (fx < 0 || fy < 0 || fx >= fv.width || fy >= fv.height) continue;
            std::memcpy(&to[static_cast<std::size_t>(ty * tv.stride_bytes + tx * cell)],
                        &from[static_cast<std::size_t>(fy * fv.stride_bytes + fx * cell)], static_cast<std::size_t>(cell));
        }
    return to;
}

TEST(GdiBlocks, UnscaledCopiesOfOneDepthMoveExactlyThePixelsUnderTheBlock) {
    struct copy_case {
        const char *what;
        int bits, src_w, src_h, dst_w, dst_h;
        bool onto_itself;
        int x, y, w, h, sx, sy;
    };
    // In the int range case x + w is 9 and sx equals x, so target columns 0 to 2 take source
    // columns 0 to 2, though the block's left edge lies about two thousand million pixels away.
    // The cases onto itself move the block in different directions, since a copy that runs in the
    // wrong order would read pixels it has already overwritten.
    const copy_case cases[] = {
        {"whole picture", 16, 8, 6, 8, 6, false, 0, 0, 8, 6, 0, 0},
        {"odd widths keep the padding", 16, 5, 3, 7, 4, false, 1, 1, 5, 3, 0, 0},
        {"target past the right and bottom", 16, 6, 5, 5, 4, false, 2, 3, 6, 5, 0, 0},
        {"target before the left and top", 16, 6, 5, 5, 4, false, -2, -3, 6, 5, 0, 0},
        {"source past its right and bottom", 16, 5, 4, 7, 6, false, 0, 0, 7, 6, 2, 1},
        {"source before its left and top", 16, 5, 4, 7, 6, false, 1, 0, 6, 6, -3, -2},
        {"block larger than both", 16, 3, 3, 5, 5, false, -4, -4, 20, 20, -1, -1},
        {"block wholly off the source", 16, 3, 3, 5, 5, false, 0, 0, 5, 5, 3, 0},
        {"ends of the int range", 16, 3, 3, 5, 5, false, INT_MIN + 10, -1, INT_MAX, 4, INT_MIN + 10, 0},
        {"24 bits, rows padded to 4 bytes", 24, 5, 3, 7, 4, false, 1, 1, 5, 3, 1, 0},
        {"24 bits, clipped both sides", 24, 6, 5, 5, 4, false, -1, 2, 9, 9, 1, -1},
        {"onto itself, down and right", 16, 7, 5, 7, 5, true, 1, 2, 7, 5, 0, 0},
        {"onto itself, up and left", 16, 7, 5, 7, 5, true, 0, 0, 7, 5, 2, 1},
        {"onto itself, along its rows", 16, 7, 5, 7, 5, true, 3, 0, 7, 5, 0, 0},
        {"onto itself, down, 24 bits", 24, 5, 6, 5, 6, true, -1, 1, 5, 6, 0, 0},
        {"onto itself, in place", 16, 5, 3, 5, 3, true, 0, 0, 5, 3, 0, 0},
    };
    for (const copy_case &c : cases) {
        SCOPED_TRACE(c.what);
        canvas src(c.src_w, c.src_h, c.bits), own_dst(c.dst_w, c.dst_h, c.bits);
        // For a copy onto itself both names mean one DC, and the second canvas stands idle.
        const canvas &dst = c.onto_itself ? src : own_dst;
        // The two pictures get different seeds, so that a byte copied by mistake, or one not
        // copied, shows up in the comparison.
        scribble(src.dc, 1);
        if (!c.onto_itself) scribble(dst.dc, 2);
        vxp::picture_view sv, dv;
        ASSERT_TRUE(vxp::get_dc_picture(src.dc, sv));
        ASSERT_TRUE(vxp::get_dc_picture(dst.dc, dv));
        // Worked out before the copy, from copies of both pictures; afterwards a picture copied
        // onto itself would no longer hold its source pixels.
        const auto want =
            expected_copy(picture_bytes(dst.dc), dv, picture_bytes(src.dc), sv, c.x, c.y, c.w, c.h, c.sx, c.sy);
        ASSERT_TRUE(vxp::bit_blt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy));
        EXPECT_EQ(picture_bytes(dst.dc), want);
    }
}

// The same copies through the general path, pixel by pixel: 16 bits through a 24-bit picture of
// the source's size (mixed depths take the general path, and a 5-6-5 pixel survives the round).
TEST(GdiBlocks, UnscaledCopiesEqualThePixelByPixelPath) {
    for (auto [x, y, sx, sy] : {std::tuple{0, 0, 0, 0}, {1, 2, 0, 0}, {-2, -1, 1, 0}, {3, 0, -1, 2}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y << " from " << sx << "," << sy);
        canvas src(5, 4), wide(5, 4, 24), fast(7, 5), slow(7, 5);
        scribble(src.dc, 3);
        scribble(fast.dc, 4);
        // The same seed as the other target: the bytes neither copy touches, padding included,
        // must already be equal for the whole pictures to compare equal.
        scribble(slow.dc, 4);
        ASSERT_TRUE(vxp::bit_blt(fast.dc, x, y, 5, 4, src.dc, sx, sy));
        ASSERT_TRUE(vxp::bit_blt(wide.dc, 0, 0, 5, 4, src.dc, 0, 0));
        ASSERT_TRUE(vxp::bit_blt(slow.dc, x, y, 5, 4, wide.dc, sx, sy));
        EXPECT_EQ(picture_bytes(fast.dc), picture_bytes(slow.dc));
    }
}

TEST(GdiObjects, SelectionRulesKeepEveryPictureInOneDc) {
    canvas a(2, 2);
    vxp::gdi_id other = vxp::create_compatible_dc(a.dc);
    // The canvas's own DC still holds the picture. The refusal returns 0 and changes nothing, so
    // the fixture can still end normally.
    EXPECT_EQ(vxp::select_object(other, a.bitmap), 0u) << "already selected into another DC";
    EXPECT_FALSE(vxp::delete_object(a.bitmap)) << "still selected";
    vxp::gdi_id pen = vxp::create_pen(red);
    // A new DC comes with a stock pen, and selecting a pen hands that one back. It is put back
    // below, which frees the test's pen to be deleted.
    vxp::gdi_id stock = vxp::select_object(other, pen);
    EXPECT_NE(stock, 0u);
    EXPECT_FALSE(vxp::delete_object(pen)) << "still selected";
    EXPECT_FALSE(vxp::delete_object(stock)) << "stock pens stay";
    EXPECT_EQ(vxp::select_object(other, stock), pen);
    EXPECT_TRUE(vxp::delete_object(pen));
    EXPECT_TRUE(vxp::delete_dc(other));
}

TEST(GdiObjects, BadIdsFailCleanly) {
    canvas c(2, 2);
    vxp::gdi_id pen = vxp::create_pen(red);
    // The pen and the DC below are made and deleted at once to get ids that were good and no
    // longer are.
    ASSERT_TRUE(vxp::delete_object(pen));
    vxp::gdi_id dead_dc = vxp::create_compatible_dc(0);
    ASSERT_TRUE(vxp::delete_dc(dead_dc));
    vxp::picture_view v;
    for (vxp::gdi_id bad : {0u, 1u, 0xFFFFFFFFu, pen, dead_dc, c.bitmap /* a picture is no DC */}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(vxp::set_pixel(bad, 0, 0, red));
        EXPECT_EQ(vxp::get_pixel(bad, 0, 0), vxp::invalid_colour);
        EXPECT_FALSE(vxp::move_to(bad, 0, 0));
        EXPECT_FALSE(vxp::line_to(bad, 1, 1));
        EXPECT_FALSE(vxp::rectangle(bad, 0, 0, 1, 1));
        EXPECT_FALSE(vxp::bit_blt(bad, 0, 0, 1, 1, c.dc, 0, 0));
        EXPECT_FALSE(vxp::bit_blt(c.dc, 0, 0, 1, 1, bad, 0, 0));
        EXPECT_FALSE(vxp::stretch_blt(c.dc, 0, 0, 1, 1, bad, 0, 0, 1, 1));
        EXPECT_FALSE(vxp::get_dc_picture(bad, v));
        EXPECT_EQ(vxp::select_object(bad, c.bitmap), 0u);
        // The canvas's picture is a bad DC but a good object to select, so in that round 0 stands
        // in for it; the other ids are bad in both roles.
        EXPECT_EQ(vxp::select_object(c.dc, bad == c.bitmap ? 0u : bad), 0u);
        EXPECT_FALSE(vxp::delete_dc(bad));
        EXPECT_FALSE(vxp::release_dc(0, bad));
    }
    EXPECT_FALSE(vxp::delete_object(pen)) << "twice";
    EXPECT_FALSE(vxp::get_bitmap(pen, v));
    // In turn: no width, no height, a negative width, a depth of 8 bits and a width of 40000, each
    // refused with id 0.
    for (auto [w, h, bits] : {std::tuple{0, 1, 16}, {1, 0, 16}, {-3, 2, 24}, {2, 2, 8}, {40000, 1, 16}})
        EXPECT_EQ(vxp::create_bitmap(w, h, bits), 0u);
    EXPECT_FALSE(vxp::stretch_blt(c.dc, 0, 0, 1, 1, c.dc, 0, 0, 0, 1)) << "empty source";
}

TEST(GdiWindows, AWindowDcDrawsIntoAPictureOfTheClientSize) {
    vxp::window_id w = vxp::create_window({"cls", "view", 0, 0, 5, 3, true, 0});
    vxp::gdi_id dc = vxp::get_window_dc(w);
    ASSERT_NE(dc, 0u);
    // The last pixel of a 5 x 3 client area, which exists only if the picture has the full client
    // size.
    vxp::set_pixel(dc, 4, 2, red);
    EXPECT_EQ(vxp::select_object(dc, vxp::create_bitmap(1, 1, 16)), 0u) << "a window DC keeps its picture";
    EXPECT_TRUE(vxp::release_dc(w, dc));
    vxp::picture_view v;
    // Asked for after the DC was released: the picture belongs to the window and outlives the DC
    // that drew it.
    ASSERT_TRUE(vxp::get_window_picture(w, v));
    EXPECT_EQ(v.width, 5);
    EXPECT_EQ(v.height, 3);
    // Five pixels of 2 bytes make 10, padded to 12, so a window's picture has the 16-bit layout.
    EXPECT_EQ(v.stride_bytes, 12);
    EXPECT_FALSE(vxp::delete_object(vxp::gdi_id{0}));

    // Drawn again at the same size: the picture is kept; at a new size it is remade.
    dc = vxp::get_window_dc(w);
    EXPECT_EQ(vxp::get_pixel(dc, 4, 2), red);
    // The first DC is still held here, so the resize takes the picture from under a live DC.
    vxp::set_client_size(w, 7, 2);
    vxp::gdi_id second = vxp::get_window_dc(w);
    // A pixel inside both the old and the new size, black as in any new picture; (4, 2), which was
    // red, is now below the bottom edge.
    EXPECT_EQ(vxp::get_pixel(second, 4, 1), black);
    EXPECT_EQ(vxp::get_pixel(dc, 0, 0), vxp::invalid_colour) << "the old DC's picture is gone";
    // A DC is released only with the window it came from. The refusal leaves it held, so the right
    // call after it still succeeds.
    EXPECT_FALSE(vxp::release_dc(w + 1, second));
    EXPECT_TRUE(vxp::release_dc(w, second));
    // The DC that lost its picture is still a DC and has to be released like the other.
    EXPECT_TRUE(vxp::release_dc(w, dc));

    vxp::destroy_window(w);
    EXPECT_EQ(vxp::get_window_dc(w), 0u);
    EXPECT_FALSE(vxp::get_window_picture(w, v));
}

}  // namespace
