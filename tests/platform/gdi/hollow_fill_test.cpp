// The hollow brush (outlines only, the inside left as it was) and the colour fill of a rectangle
// (right and bottom edge left out).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vxplatform/gdi.h"

namespace {

using vxp::make_colour;

// Draws into a small in-memory picture and compares it, pixel by pixel, with pictures written as
// text. Each case builds its own HollowCanvas, makes one drawing call on its dc and reads the
// result through rows(), so no case sees another's pixels. The colours survive the 16-bit bitmap
// unchanged, which lets rows() compare them for equality.
const vxp::colour red = make_colour(248, 0, 0), blue = make_colour(0, 0, 248);

// A 6 x 5 picture cleared to blue, with a red pen and the hollow brush.
struct HollowCanvas {
    HollowCanvas() {
        dc = vxp::create_compatible_dc(0);
        bitmap = vxp::create_bitmap(6, 5, 16);
        // select_object hands back what was selected before; the destructor needs these ids to
        // undo each selection.
        old_bitmap = vxp::select_object(dc, bitmap);
        pen = vxp::create_pen(red, 1);
        old_pen = vxp::select_object(dc, pen);
        brush = vxp::create_hollow_brush();
        old_brush = vxp::select_object(dc, brush);
        vxp::fill_rect(dc, 0, 0, 6, 5, blue);
    }
    ~HollowCanvas() {
        // The original objects go back first, so the pen, brush and bitmap are no longer selected
        // when they are deleted.
        vxp::select_object(dc, old_pen);
        vxp::select_object(dc, old_brush);
        vxp::select_object(dc, old_bitmap);
        vxp::delete_object(pen);
        vxp::delete_object(brush);
        vxp::delete_dc(dc);
        vxp::delete_object(bitmap);
    }
    // r red, b blue, ? anything else.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int y = 0; y < 5; ++y) {
            std::string row;
            for (int x = 0; x < 6; ++x) {
                vxp::colour c = vxp::get_pixel(dc, x, y);
                row += c == red ? 'r' : c == blue ? 'b' : '?';
            }
            out.push_back(row);
        }
        return out;
    }
    vxp::gdi_id dc = 0, bitmap = 0, old_bitmap = 0, pen = 0, old_pen = 0, brush = 0, old_brush = 0;
};

TEST(HollowBrush, ShapesAreOutlinesAndTheirInsideStays) {
    struct Case {
        const char *name;
        bool (*draw)(vxp::gdi_id);
        std::vector<std::string> expected;
    };
    // Both shapes give one picture from different numbers: the rectangle's edge 5 is left out, so
    // its last column and row are 4, while the polygon's corners at 4 are themselves drawn.
    const Case cases[] = {
        {"rectangle", [](vxp::gdi_id dc) { return vxp::rectangle(dc, 1, 1, 5, 5); },
         {"bbbbbb", "brrrrb", "brbbrb", "brbbrb", "brrrrb"}},
        {"polygon", [](vxp::gdi_id dc) {
             const vxp::point pts[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
             return vxp::polygon(dc, pts, 4);
         },
         {"bbbbbb", "brrrrb", "brbbrb", "brbbrb", "brrrrb"}},
    };
    for (const Case &c : cases) {
        HollowCanvas canvas;
        ASSERT_TRUE(c.draw(canvas.dc)) << c.name;
        EXPECT_EQ(canvas.rows(), c.expected) << c.name;
    }
}

TEST(HollowBrush, AnEllipseKeepsItsInside) {
    HollowCanvas canvas;
    ASSERT_TRUE(vxp::ellipse(canvas.dc, 0, 0, 6, 5));
    EXPECT_EQ(canvas.rows()[2].substr(2, 2), "bb");  // the middle, inside the pen
    // Without this check an ellipse that drew nothing would pass, since the middle is blue from
    // the start.
    EXPECT_EQ(canvas.rows()[2][0], 'r');
}

TEST(FillRect, FillsToTheRightAndBottomEdgeExclusiveAndClips) {
    struct Case {
        int l, t, r, b;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, 1, 3, 2, {"bbbbbb", "brrbbb", "bbbbbb", "bbbbbb", "bbbbbb"}},
        {-5, 3, 100, 100, {"bbbbbb", "bbbbbb", "bbbbbb", "rrrrrr", "rrrrrr"}},
        {3, 3, 3, 4, {"bbbbbb", "bbbbbb", "bbbbbb", "bbbbbb", "bbbbbb"}},  // empty
        {4, 4, 2, 2, {"bbbbbb", "bbbbbb", "bbbbbb", "bbbbbb", "bbbbbb"}},  // reversed: nothing
    };
    for (const Case &c : cases) {
        HollowCanvas canvas;
        // Clipped, empty and reversed boxes still count as success; -5, 3, 100, 100 paints columns
        // 0 to 5 of rows 3 and 4. Only the zero dc below returns false.
        ASSERT_TRUE(vxp::fill_rect(canvas.dc, c.l, c.t, c.r, c.b, red));
        EXPECT_EQ(canvas.rows(), c.expected) << c.l << "," << c.t << "," << c.r << "," << c.b;
    }
    EXPECT_FALSE(vxp::fill_rect(0, 0, 0, 1, 1, red));
}

}  // namespace
