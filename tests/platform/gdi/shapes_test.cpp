// Ellipses and polygons: outlined with the pen, filled with the brush, the box's right and bottom
// edge left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vxplatform/gdi.h"

namespace {

using vxp::make_colour;

const vxp::colour red = make_colour(248, 0, 0), white = make_colour(248, 252, 248);

// A small picture cleared to black with a red pen of a width and a white brush; `rows` gives it
// back as text: r pen, w brush, . untouched.
struct Canvas {
    Canvas(int pen_width, int w, int h) : w(w), h(h) {
        dc = vxp::create_compatible_dc(0);
        bitmap = vxp::create_bitmap(w, h, 16);
        old_bitmap = vxp::select_object(dc, bitmap);
        pen = vxp::create_pen(red, pen_width);
        old_pen = vxp::select_object(dc, pen);
        brush = vxp::create_solid_brush(white);
        old_brush = vxp::select_object(dc, brush);
    }
    ~Canvas() {
        vxp::select_object(dc, old_pen);
        vxp::select_object(dc, old_brush);
        vxp::select_object(dc, old_bitmap);
        vxp::delete_object(pen);
        vxp::delete_object(brush);
        vxp::delete_dc(dc);
        vxp::delete_object(bitmap);
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int y = 0; y < h; ++y) {
            std::string row;
            for (int x = 0; x < w; ++x) {
                vxp::colour c = vxp::get_pixel(dc, x, y);
                row += c == red ? 'r' : c == white ? 'w' : '.';
            }
            out.push_back(row);
        }
        return out;
    }
    int w, h;
    vxp::gdi_id dc, bitmap, old_bitmap, pen, old_pen, brush, old_brush;
};

using Rows = std::vector<std::string>;

TEST(GdiShapes, EllipseFillsItsBoxWithoutTheRightAndBottomEdge) {
    struct Case {
        int pen, left, top, right, bottom;
        Rows rows;
    } cases[] = {
        {1, 1, 1, 8, 8, {"..........", "...rrr....", "..rwwwr...", ".rwwwwwr..", ".rwwwwwr..", ".rwwwwwr..",
                         "..rwwwr...", "...rrr....", "..........", ".........."}},
        // A box given the other way round is the same box.
        {1, 8, 8, 1, 1, {"..........", "...rrr....", "..rwwwr...", ".rwwwwwr..", ".rwwwwwr..", ".rwwwwwr..",
                         "..rwwwr...", "...rrr....", "..........", ".........."}},
        // A wide pen grows inward.
        {2, 0, 0, 6, 6, {".rrrr.....", "rrrrrr....", "rrwwrr....", "rrwwrr....", "rrrrrr....", ".rrrr.....",
                         "..........", "..........", "..........", ".........."}},
        // Clipped at the picture's edge; an empty box draws nothing.
        {1, -3, 7, 3, 13, {"..........", "..........", "..........", "..........", "..........", "..........",
                           "..........", "rr........", "wrr.......", "wwr......."}},
        {1, 4, 4, 4, 9, Rows(10, "..........")},
    };
    for (const Case &c : cases) {
        Canvas canvas(c.pen, 10, 10);
        EXPECT_TRUE(vxp::ellipse(canvas.dc, c.left, c.top, c.right, c.bottom));
        EXPECT_EQ(canvas.rows(), c.rows) << c.left << ' ' << c.top << ' ' << c.right << ' ' << c.bottom;
    }
}

TEST(GdiShapes, PolygonFillsByPixelCentresAndOutlinesEverySide) {
    Canvas canvas(1, 8, 6);
    const vxp::point triangle[] = {{1, 1}, {6, 1}, {1, 5}};
    EXPECT_TRUE(vxp::polygon(canvas.dc, triangle, 3));
    // (4, 2) has its centre outside the slanted side and the side's own pixel on that row is (5, 2).
    EXPECT_EQ(canvas.rows(), (Rows{"........", ".rrrrrr.", ".rww.r..", ".rwrr...", ".rr.....", ".r......"}));
    // The even-odd rule leaves the middle of a doubled-back outline empty.
    Canvas star(1, 9, 9);
    const vxp::point pts[] = {{1, 1}, {7, 1}, {7, 7}, {1, 7}, {1, 3}, {5, 3}, {5, 5}, {3, 5}, {3, 1}};
    EXPECT_TRUE(vxp::polygon(star.dc, pts, 9));
    Rows r = star.rows();
    EXPECT_EQ(r[4][4], '.');  // inside twice: not filled
    EXPECT_EQ(r[6][2], 'w');
    // Bad calls are refused, a far-off polygon is clipped.
    EXPECT_FALSE(vxp::polygon(canvas.dc, triangle, 1));
    EXPECT_FALSE(vxp::polygon(canvas.dc, nullptr, 3));
    EXPECT_FALSE(vxp::polygon(0, triangle, 3));
    EXPECT_FALSE(vxp::ellipse(0, 0, 0, 3, 3));
    const vxp::point far[] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}};
    EXPECT_TRUE(vxp::polygon(canvas.dc, far, 3));
    EXPECT_EQ(canvas.rows()[3], "wwwwwwww");
}

}  // namespace
