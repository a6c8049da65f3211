// Pens wider than one pixel, polylines, and lines clipped before they are stepped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "vxplatform/gdi.h"

namespace {

using vxp::make_colour;

// Checks which pixels a pen of a given width sets, by drawing into an in-memory picture and
// comparing it with rows of text. Small cases go through draw_line or a Canvas and are compared
// with pictures written by hand. Clipped lines are instead compared with stepped(), which walks
// the whole line in plain arithmetic without calling the drawing code. Throughout, a line leaves
// out its end pixel.
const vxp::colour red = make_colour(248, 0, 0);

// A 6 x 5 picture with a red pen of a width; `rows` gives it back as text.
struct Canvas {
    explicit Canvas(int width, int w = 6, int h = 5) : w(w), h(h) {
        dc = vxp::create_compatible_dc(0);
        bitmap = vxp::create_bitmap(w, h, 16);
        old_bitmap = vxp::select_object(dc, bitmap);
        pen = vxp::create_pen(red, width);
        old_pen = vxp::select_object(dc, pen);
    }
    ~Canvas() {
        // Pen and bitmap are deselected before they are deleted, and the bitmap outlives the dc it
        // was selected into.
        vxp::select_object(dc, old_pen);
        vxp::select_object(dc, old_bitmap);
        vxp::delete_object(pen);
        vxp::delete_dc(dc);
        vxp::delete_object(bitmap);
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int y = 0; y < h; ++y) {
            std::string row;
            // Only red is told from not red, so these pictures say nothing about what a brush
            // paints inside a shape.
            for (int x = 0; x < w; ++x) row += vxp::get_pixel(dc, x, y) == red ? 'r' : '.';
            out.push_back(row);
        }
        return out;
    }
    int w, h;
    vxp::gdi_id dc, bitmap, old_bitmap, pen, old_pen;
};

std::vector<std::string> draw_line(int width, int x0, int y0, int x1, int y1) {
    Canvas c(width);
    vxp::move_to(c.dc, x0, y0);
    vxp::line_to(c.dc, x1, y1);
    return c.rows();
}

using Rows = std::vector<std::string>;

TEST(GdiPens, WidthIsKeptAndBelowOneCountsAsOne) {
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 1}, {-4, 1}};
    for (auto [asked, kept] : cases) {
        vxp::gdi_id pen = vxp::create_pen(0, asked);
        EXPECT_EQ(vxp::pen_width(pen), kept) << asked;
        vxp::delete_object(pen);
    }
    // A real pen is never narrower than 1, so 0 is free to mean "not a pen", for the zero id and
    // for a brush alike.
    EXPECT_EQ(vxp::pen_width(0), 0);
    vxp::gdi_id brush = vxp::create_solid_brush(0);
    EXPECT_EQ(vxp::pen_width(brush), 0);
    vxp::delete_object(brush);
}

// From (0,0) to (4,2) the line itself visits (0,0), (1,1), (2,1) and (3,2); the second pixel of
// each lies one row down, which gives the four rows expected. An exact diagonal is not closer to
// horizontal, so it widens to the right.
TEST(GdiPens, WidthTwoAddsTheNeighbourBelowOrRight) {
    struct Case {
        int x0, y0, x1, y1;
        Rows rows;
    } cases[] = {
        // Closer to horizontal: the pixel below.
        {0, 1, 4, 1, {"......", "rrrr..", "rrrr..", "......", "......"}},
        {0, 0, 4, 2, {"r.....", "rrr...", ".rrr..", "...r..", "......"}},
        // Vertical, steep and diagonal: the pixel to the right.
        {1, 0, 1, 4, {".rr...", ".rr...", ".rr...", ".rr...", "......"}},
        {0, 0, 3, 3, {"rr....", ".rr...", "..rr..", "......", "......"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(draw_line(2, c.x0, c.y0, c.x1, c.y1), c.rows) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
}

TEST(GdiPens, WideLinesCoverASquarePerPoint) {
    // The points are x = 1, 2 and 3 on row 2; a 3 x 3 square around each covers columns 0 to 4 of
    // rows 1 to 3.
    EXPECT_EQ(draw_line(3, 1, 2, 4, 2), (std::vector<std::string>{"......", "rrrrr.", "rrrrr.", "rrrrr.", "......"}));
    // A wide line just outside the picture still shows the part of its width that falls inside.
    EXPECT_EQ(draw_line(3, 0, -1, 6, -1), (std::vector<std::string>{"rrrrrr", "......", "......", "......", "......"}));
}

TEST(GdiPens, ARectangleOutlineGrowsInward) {
    Canvas two(2);
    vxp::rectangle(two.dc, 0, 0, 6, 5);
    // Two pixels of width take rows 0, 1, 3 and 4 and columns 0, 1, 4 and 5, leaving just columns
    // 2 and 3 of row 2.
    EXPECT_EQ(two.rows(), (Rows{"rrrrrr", "rrrrrr", "rr..rr", "rrrrrr", "rrrrrr"}));
    Canvas one(1);
    vxp::rectangle(one.dc, 1, 1, 5, 4);
    EXPECT_EQ(one.rows(), (Rows{"......", ".rrrr.", ".r..r.", ".rrrr.", "......"}));
}

TEST(GdiPolyPolyline, DrawsEachLineWithoutMovingThePosition) {
    Canvas c(1);
    vxp::move_to(c.dc, 5, 4);
    const vxp::point points[] = {{0, 0}, {3, 0}, {3, 2}, {0, 4}, {5, 4}};
    // The counts split the one point array in order: the first three points form a bent line, the
    // last two a separate one, and nothing joins (3,2) to (0,4).
    const int counts[] = {3, 2};
    ASSERT_TRUE(vxp::poly_polyline(c.dc, points, counts, 2));
    // Each polyline leaves out its own last pixel only.
    EXPECT_EQ(c.rows(), (Rows{"rrrr..", "...r..", "......", "......", "rrrrr."}));
    // The current position is still (5, 4).
    vxp::line_to(c.dc, 5, 2);
    // The new pixels are (5,4) and (5,3): the line starts at the kept position and stops short of
    // (5,2).
    EXPECT_EQ(c.rows(), (Rows{"rrrr..", "...r..", "......", ".....r", "rrrrrr"}));

    Canvas bad(1);
    // A polyline of one point makes the whole call fail. The first one, with three points, is
    // valid, yet the final check on bad shows that it is not drawn either.
    const int short_count[] = {3, 1};
    EXPECT_FALSE(vxp::poly_polyline(bad.dc, points, short_count, 2));
    EXPECT_FALSE(vxp::poly_polyline(0, points, counts, 2));
    EXPECT_FALSE(vxp::poly_polyline(bad.dc, nullptr, counts, 2));
    EXPECT_TRUE(vxp::poly_polyline(bad.dc, nullptr, nullptr, 0));
    EXPECT_EQ(bad.rows(), (Rows(5, "......")));
}

// The stepping that visits every point from the start: what a clipped line must equal.
Rows stepped(int width, long long x0, long long y0, long long x1, long long y1, int w, int h) {
    Rows rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
    auto put = [&](long long x, long long y) {
        if (x >= 0 && y >= 0 && x < w && y < h) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = 'r';
    };
    // dy is kept negative, so err = dx + dy holds the balance between the two directions.
    long long dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    long long err = dx + dy;
    bool flat = dx > -dy;
    while (x0 != x1 || y0 != y1) {
        put(x0, y0);
        if (width == 2) put(flat ? x0 : x0 + 1, flat ? y0 + 1 : y0);
        // e2 is taken once, before err changes, so both tests see the same value and one pass can
        // step in x and y together. For (0,0) to (4,2), err starts at 2 and e2 is 4: both tests
        // hold and the next point is (1,1).
        long long e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
    return rows;
}

TEST(GdiClipping, AClippedLineMatchesOneSteppedFromItsStart) {
    // The fixed seed makes the engine give the same numbers on each run, so a failing line can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> near(-40, 60), far(-5000, 5000);
    for (int width : {1, 2}) {
        for (int i = 0; i < 400; ++i) {
            bool long_line = i % 2 == 0;
            int x0 = long_line ? far(random) : near(random), y0 = long_line ? far(random) : near(random);
            int x1 = near(random), y1 = near(random);
            // Even rounds have one far end. The swap makes it the end point in every second one of
            // those, so both lines entering and lines leaving the picture are covered.
            if (i % 4 == 0) std::swap(x0, x1), std::swap(y0, y1);
            Canvas c(width, 20, 16);
            vxp::move_to(c.dc, x0, y0);
            vxp::line_to(c.dc, x1, y1);
            ASSERT_EQ(c.rows(), stepped(width, x0, y0, x1, y1, 20, 16))
                << "width " << width << ": " << x0 << "," << y0 << " to " << x1 << "," << y1;
        }
    }
}

TEST(GdiClipping, LinesAcrossTheWholeIntRangeAreDrawnWhereTheyCross) {
    // The ends are 4,000,000,000 apart, more than a 32-bit int can hold, so differences need a
    // wider type; stepping from the start would also take billions of steps.
    Canvas c(1);
    vxp::move_to(c.dc, -2000000000, 2);
    vxp::line_to(c.dc, 2000000000, 2);
    vxp::move_to(c.dc, 3, 2000000000);
    vxp::line_to(c.dc, 3, -2000000000);
    EXPECT_EQ(c.rows(), (Rows{"...r..", "...r..", "rrrrrr", "...r..", "...r.."}));
}

}  // namespace
