// The display stand-in: its starting mode, the modes it offers, and a refused mode changing nothing.
#include <gtest/gtest.h>

#include "vxplatform/display.h"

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

}  // namespace
