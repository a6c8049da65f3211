// Pens wider than one pixel: a square of the pen's width at each point of the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vxplatform/gdi.h"

namespace {

using vxp::make_colour;

std::vector<std::string> draw_line(int width, int x0, int y0, int x1, int y1) {
    const vxp::colour red = make_colour(248, 0, 0);
    vxp::gdi_id dc = vxp::create_compatible_dc(0);
    vxp::gdi_id bitmap = vxp::create_bitmap(6, 5, 16);
    vxp::gdi_id old_bitmap = vxp::select_object(dc, bitmap);
    vxp::gdi_id pen = vxp::create_pen(red, width);
    vxp::gdi_id old_pen = vxp::select_object(dc, pen);
    vxp::move_to(dc, x0, y0);
    vxp::line_to(dc, x1, y1);
    std::vector<std::string> rows;
    for (int y = 0; y < 5; ++y) {
        std::string row;
        for (int x = 0; x < 6; ++x) row += vxp::get_pixel(dc, x, y) == red ? 'r' : '.';
        rows.push_back(row);
    }
    vxp::select_object(dc, old_pen);
    vxp::select_object(dc, old_bitmap);
    vxp::delete_object(pen);
    vxp::delete_dc(dc);
    vxp::delete_object(bitmap);
    return rows;
}

TEST(GdiPens, WidthIsKeptAndBelowOneCountsAsOne) {
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 1}, {-4, 1}};
    for (auto [asked, kept] : cases) {
        vxp::gdi_id pen = vxp::create_pen(0, asked);
        EXPECT_EQ(vxp::pen_width(pen), kept) << asked;
        vxp::delete_object(pen);
    }
    EXPECT_EQ(vxp::pen_width(0), 0);
    vxp::gdi_id brush = vxp::create_solid_brush(0);
    EXPECT_EQ(vxp::pen_width(brush), 0);
    vxp::delete_object(brush);
}

TEST(GdiPens, WideLinesCoverASquarePerPoint) {
    EXPECT_EQ(draw_line(2, 0, 1, 4, 1), (std::vector<std::string>{"......", "rrrrr.", "rrrrr.", "......", "......"}));
    EXPECT_EQ(draw_line(3, 1, 2, 4, 2), (std::vector<std::string>{"......", "rrrrr.", "rrrrr.", "rrrrr.", "......"}));
    // A wide line just outside the picture still shows the part of its width that falls inside.
    EXPECT_EQ(draw_line(3, 0, -1, 6, -1), (std::vector<std::string>{"rrrrrr", "......", "......", "......", "......"}));
}

}  // namespace
