// Text on a DC: where the glyphs' pixels land, and that nothing else is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <cstdint>

#include "vxplatform/gdi.h"

namespace {

// Exactly representable in 5-6-5, so a pixel reads back as it was written.
const vxp::colour red = vxp::make_colour(248, 0, 0);

struct text_canvas {
    static constexpr int width = 40, height = 20;
    vxp::gdi_id dc = vxp::create_compatible_dc(0);
    vxp::gdi_id bitmap = vxp::create_bitmap(width, height, 16);
    vxp::gdi_id old = vxp::select_object(dc, bitmap);
    text_canvas() {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) vxp::set_pixel(dc, x, y, vxp::make_colour(0, 0, 248));
    }
    ~text_canvas() {
        vxp::select_object(dc, old);
        vxp::delete_dc(dc);
        vxp::delete_object(bitmap);
    }
    // The box around every red pixel: left, top, right, bottom (inclusive); left > right when none.
    void red_box(int box[4]) const {
        box[0] = box[1] = INT_MAX, box[2] = box[3] = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (vxp::get_pixel(dc, x, y) == red) {
                    box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
                }
    }
    int blue_pixels() const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += vxp::get_pixel(dc, x, y) == vxp::make_colour(0, 0, 248);
        return n;
    }
};

TEST(GdiText, GlyphsLandInTheirCellsOverWhatIsThere) {
    struct row {
        const char *text;
        int x, y;
        int box[4];  // left, top, right, bottom of the drawn pixels
    };
    // 'I' spans columns 1 to 3 of its cell and all seven rows; '|' only column 2; '_' the bottom row.
    const row rows[] = {
        {"I", 0, 0, {1, 0, 3, 6}},
        {"I", 10, 5, {11, 5, 13, 11}},
        {"||", 3, 2, {5, 2, 11, 8}},
        {"_", 0, 0, {0, 6, 4, 6}},
        {"\x01", 0, 0, {0, 0, 4, 6}},  // outside the font: a '?'
    };
    for (const row &r : rows) {
        text_canvas canvas;
        EXPECT_EQ(vxp::text_out(canvas.dc, r.x, r.y, r.text, red), static_cast<int>(std::char_traits<char>::length(r.text)));
        int box[4];
        canvas.red_box(box);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(box[i], r.box[i]) << r.text << " at " << r.x << "," << r.y << " side " << i;
        int red_count = 0;
        for (int y = 0; y < text_canvas::height; ++y)
            for (int x = 0; x < text_canvas::width; ++x) red_count += vxp::get_pixel(canvas.dc, x, y) == red;
        // The background stays wherever no glyph pixel is.
        EXPECT_EQ(canvas.blue_pixels() + red_count, text_canvas::width * text_canvas::height);
    }
}

TEST(GdiText, TextIsClippedAndBadCallsDrawNothing) {
    text_canvas canvas;
    EXPECT_EQ(vxp::text_out(canvas.dc, -3, -4, "WWWWWWWWWW", red), 10);
    int box[4];
    canvas.red_box(box);
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[2], text_canvas::width - 1);
    EXPECT_EQ(box[3], 2);
    EXPECT_EQ(vxp::text_out(canvas.dc, 0, 0, nullptr, red), 0);
    EXPECT_EQ(vxp::text_out(0, 0, 0, "x", red), 0);
    EXPECT_EQ(vxp::text_out(canvas.dc, INT_MAX - 2, INT_MAX - 2, "abc", red), 3);
}

}  // namespace
