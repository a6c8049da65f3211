// Bitmaps drawn into windows and device contexts.
#include <gtest/gtest.h>

#include <climits>

#include "support/captured_reports.h"
#include "formats/bmp/window_bitmaps.h"
#include "vxplatform/gdi.h"
#include "vxplatform/windows.h"

namespace {

class WindowBitmaps : public ::testing::Test {
protected:
    vxtest::scratch_home home;
    // Registered bitmaps outlast a single test, so they are cleared here, or id 7 of one test
    // could be found by another. Googletest runs this even after a failed ASSERT.
    void TearDown() override { bitmap_resources_clear(); }
};

TEST_F(WindowBitmaps, LoadsABmpFileTopRowFirst) {
    vxp::gdi_id bitmap = genwin_load_bitmap_from_file(vxtest::fixture("pictures/colour24.bmp").c_str());
    vxp::picture_view v;
    ASSERT_TRUE(vxp::get_bitmap(bitmap, v));
    EXPECT_EQ(v.width, 5);
    EXPECT_EQ(v.height, 3);
    vxp::gdi_id dc = vxp::create_compatible_dc(0);
    // Pixels are read through a device context, so the bitmap is selected into one, and the former
    // object is put back before the context and the bitmap are deleted.
    vxp::gdi_id old = vxp::select_object(dc, bitmap);
    // Here y counts down from the top, so (4, 2) is the bottom right pixel, which the winbmp calls
    // would find at (4, 0).
    EXPECT_EQ(vxp::get_pixel(dc, 4, 2), vxp::make_colour(170, 180, 61));
    EXPECT_EQ(vxp::get_pixel(dc, 0, 0), vxp::make_colour(10, 20, 5));
    vxp::select_object(dc, old);
    vxp::delete_dc(dc);
    vxp::delete_object(bitmap);

    vxtest::captured_reports reports;
    // Failure gives the null handle 0; the 2 in the report is the Windows code for a file not
    // found.
    EXPECT_EQ(genwin_load_bitmap_from_file("missing.bmp"), 0u);
    EXPECT_EQ(reports.text(), "genwin_load_bitmap_from_file: failed loading missing.bmp. GetLastError==2\n");
}

TEST_F(WindowBitmaps, CopyOnDcDrawsAtItsOwnSizeOrStretched) {
    vxp::gdi_id bitmap = vxp::create_bitmap(2, 1, 24);
    vxp::gdi_id source = vxp::create_compatible_dc(0);
    vxp::gdi_id kept = vxp::select_object(source, bitmap);
    // 248 is 31 * 8, so these colours come through the 16-bit target below without rounding.
    vxp::set_pixel(source, 0, 0, vxp::make_colour(248, 0, 0));
    vxp::set_pixel(source, 1, 0, vxp::make_colour(0, 0, 248));
    vxp::select_object(source, kept);
    vxp::delete_dc(source);

    vxp::gdi_id dc = vxp::create_compatible_dc(0);
    vxp::gdi_id target = vxp::create_bitmap(6, 3, 16);
    vxp::gdi_id old = vxp::select_object(dc, target);
    // With no positive size the bitmap is drawn as it is, 2 x 1 pixels from (1, 0), so the row
    // beneath stays black.
    ASSERT_EQ(copy_bitmap_on_dc(dc, bitmap, 1, 0, 0, -1), 0);
    EXPECT_EQ(vxp::get_pixel(dc, 1, 0), vxp::make_colour(248, 0, 0));
    EXPECT_EQ(vxp::get_pixel(dc, 2, 0), vxp::make_colour(0, 0, 248));
    EXPECT_EQ(vxp::get_pixel(dc, 1, 1), 0u);
    // Stretched to 4 x 2 from (0, 1), each source pixel covers a 2 x 2 block: red in columns 0 and
    // 1, blue in 2 and 3.
    ASSERT_EQ(copy_bitmap_on_dc(dc, bitmap, 0, 1, 4, 2), 0);
    EXPECT_EQ(vxp::get_pixel(dc, 1, 2), vxp::make_colour(248, 0, 0));
    EXPECT_EQ(vxp::get_pixel(dc, 2, 2), vxp::make_colour(0, 0, 248));
    EXPECT_EQ(copy_bitmap_on_dc(dc, 12345, 0, 0, 1, 1), -1);
    EXPECT_EQ(copy_bitmap_on_dc(0, bitmap, 0, 0, 1, 1), -1);
    vxp::select_object(dc, old);
    vxp::delete_dc(dc);
    vxp::delete_object(target);
    vxp::delete_object(bitmap);
}

TEST_F(WindowBitmaps, PastingFillsTheClientAreaInsideTheMargin) {
    vxp::window_id window = vxp::create_window({"c", "t", 10, 20, 6, 5, true, 0});
    vxp::gdi_id bitmap = vxp::create_bitmap(1, 1, 16);
    vxp::gdi_id dc = vxp::create_compatible_dc(0);
    vxp::gdi_id old = vxp::select_object(dc, bitmap);
    vxp::set_pixel(dc, 0, 0, vxp::make_colour(0, 252, 0));
    vxp::select_object(dc, old);
    vxp::delete_dc(dc);

    vxtest::captured_reports reports;
    // Nothing is registered under 7 yet. The same call succeeds once the bitmap has been added,
    // which shows that the id was the only thing lacking.
    EXPECT_EQ(j_paste_bitmap(nullptr, window, 7, 1), -1);
    EXPECT_EQ(reports.text(), "j_paste_bitmap: coudn't load specified bitmap. Probably bad id\n");
    bitmap_resource_add(7, bitmap);
    ASSERT_EQ(j_paste_bitmap(nullptr, window, 7, 1), 0);
    vxp::picture_view v;
    ASSERT_TRUE(vxp::get_window_picture(window, v));
    vxp::gdi_id look = vxp::get_window_dc(window);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // A margin of 1 in a 6 x 5 window leaves columns 1 to 4 and rows 1 to 3, filled by
            // stretching the single pixel; the border must stay untouched.
            bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
            EXPECT_EQ(vxp::get_pixel(look, x, y), inside ? vxp::make_colour(0, 252, 0) : 0u) << x << "," << y;
        }
    vxp::release_dc(window, look);
    // Twice this margin does not fit an int, so the remaining size cannot be worked out in plain
    // int arithmetic.
    EXPECT_EQ(paste_bitmap_handle(window, bitmap, INT_MAX), 0) << "a margin wider than the window leaves nothing";
    EXPECT_EQ(paste_bitmap_handle(window, bitmap, INT_MIN), -1) << "a margin that cannot be a size is refused";
    EXPECT_EQ(paste_bitmap_handle(window, 0, 0), -1);
    EXPECT_EQ(paste_bitmap_handle(0, bitmap, 0), -1);

    int rect[4];
    ASSERT_EQ(get_client_rect_on_screen(window, rect), 0);
    // The order is left, top, right, bottom, and the last two lie just past the area: 10 + 6 = 16
    // and 20 + 5 = 25.
    EXPECT_EQ(rect[0], 10);
    EXPECT_EQ(rect[1], 20);
    EXPECT_EQ(rect[2], 16);
    EXPECT_EQ(rect[3], 25);
    EXPECT_EQ(get_client_rect_on_screen(0, rect), -1);
    EXPECT_EQ(is_windows98_or_later(), 1);
    vxp::destroy_window(window);
    vxp::delete_object(bitmap);
}

}  // namespace
