// The display stand-in: its starting mode, the modes it offers, a refused mode changing nothing, and
// the windows shown on its picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "vxplatform/display.h"
#include "vxplatform/gdi.h"
#include "vxplatform/windows.h"

namespace {

struct saved_mode {
    vxp::display_mode mode = vxp::display_get_mode();
    ~saved_mode() { vxp::display_host_set_mode(mode); }
};

TEST(Display, ModesAreOfferedAtSixteenTwentyFourAndThirtyTwoBitsOnly) {
    struct row { int w, h, bits; bool offered; };
    const row rows[] = {{640, 480, 16, true}, {1920, 1080, 32, true}, {1024, 768, 24, true},
                        {640, 480, 8, false}, {1920, 1200, 32, false}, {320, 200, 16, false},
                        {0, 0, 16, false}, {-640, 480, 16, false}};
    for (const row &r : rows)
        EXPECT_EQ(vxp::display_mode_supported(r.w, r.h, r.bits), r.offered) << r.w << "x" << r.h << "x" << r.bits;
}

TEST(Display, SettingAModeChangesTheRecordAndItsPictureOnly) {
    saved_mode keep;
    vxp::display_host_set_mode({1024, 768, 16});
    EXPECT_EQ(vxp::display_picture().size(), 1024u * 768u);
    EXPECT_EQ(vxp::display_set_mode(800, 600, 32), 0);
    vxp::display_mode m = vxp::display_get_mode();
    EXPECT_EQ(m.width, 800);
    EXPECT_EQ(m.height, 600);
    EXPECT_EQ(m.bits_per_pixel, 32);
    EXPECT_EQ(vxp::display_picture().size(), 800u * 600u);
    EXPECT_EQ(vxp::display_set_mode(801, 600, 32), -1);
    m = vxp::display_get_mode();
    EXPECT_EQ(m.width, 800);
    EXPECT_EQ(vxp::display_picture().size(), 800u * 600u);
}

// A window's picture lands on the screen picture at the window's place, in 8-bit channels, cut
// where it leaves the screen; hidden and minimised windows leave the screen as it was.
TEST(Display, AShownWindowsPictureLandsOnTheScreenPicture) {
    saved_mode keep;
    vxp::display_host_set_mode({640, 480, 16});
    vxp::window_desc desc;
    desc.x = 630;
    desc.y = 2;
    desc.width = 20;
    desc.height = 10;
    desc.visible = true;
    const vxp::window_id w = vxp::create_window(desc);
    const vxp::gdi_id dc = vxp::get_window_dc(w);
    ASSERT_NE(dc, 0u);
    vxp::set_pixel(dc, 0, 0, vxp::make_colour(255, 0, 0));
    vxp::set_pixel(dc, 9, 9, vxp::make_colour(0, 255, 255));
    vxp::set_pixel(dc, 10, 0, vxp::make_colour(255, 255, 255));  // off the screen's right edge
    vxp::release_dc(w, dc);
    auto &screen = vxp::display_picture();
    ASSERT_TRUE(vxp::display_show_window(w));
    EXPECT_EQ(screen[2 * 640 + 630], 0xFF0000u);
    EXPECT_EQ(screen[11 * 640 + 639], 0x00FFFFu);
    EXPECT_EQ(screen[3 * 640 + 0], 0u) << "nothing wraps to the next row";

    std::fill(screen.begin(), screen.end(), 0u);
    vxp::minimize_window(w, true);
    EXPECT_FALSE(vxp::display_show_window(w));
    vxp::minimize_window(w, false);
    vxp::show_window(w, false);
    EXPECT_FALSE(vxp::display_show_window(w));
    for (std::uint32_t p : screen) ASSERT_EQ(p, 0u);
    vxp::destroy_window(w);
    EXPECT_FALSE(vxp::display_show_window(w));
}

}  // namespace
