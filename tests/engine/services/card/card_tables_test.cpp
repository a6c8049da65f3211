// The card's tables and numbers: texture-size fitting, error texts, projection, fog, filtering modes.
#include <gtest/gtest.h>

#include "services/card/card_errors.h"
#include "services/card/card_limits.h"
#include "services/card/card_math.h"
#include "support/report_capture.h"
#include "vxplatform/messages.h"

namespace {

// The limits read smallest width and height, largest width and height, aspect ratio, square-only.
// A side of 300 is 44 from 256 and 212 from 512, so it becomes 256, while 96 lies 32 from both 64
// and 128 and takes the lower.
TEST(CardLimits, SizesFitTheDevice) {
    const card_texture_limits card{16, 16, 256, 256, 8, false};
    const card_texture_limits square{1, 1, 2048, 2048, 0, true};
    // A ratio of 0 sets no ratio limit: 1000 x 20 ends as 256 x 16, which is 16 to 1. The maximum
    // of 300 is not a power of two, so the width stops at 256, the power below it.
    const card_texture_limits odd_max{8, 8, 300, 1000, 0, false};
    struct row {
        const char *what;
        card_texture_limits limits;
        int width, height, fitted_width, fitted_height;
    };
    // When the ratio is exceeded the longer side comes down and the shorter one stays: 256 x 16 is
    // 16 to 1 against a limit of 8, so the width is halved to 128.
    const row rows[] = {
        {"each side to the nearest power", card, 300, 100, 256, 128},
        {"a tie rounds down", card, 96, 48, 64, 32},
        {"raised to the smallest size", card, 4, 2, 16, 16},
        {"lowered to the largest size", card, 1024, 512, 256, 256},
        {"aspect ratio limits the width", card, 256, 16, 128, 16},
        {"aspect ratio limits the height", card, 16, 256, 16, 128},
        {"square-only takes the larger side", square, 64, 512, 512, 512},
        {"the upper limit rounds down", odd_max, 1000, 20, 256, 16},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        const card_texture_size size = card3d_fit_texture_size(r.width, r.height, r.limits);
        EXPECT_EQ(size.error, nullptr);
        EXPECT_EQ(size.width, r.fitted_width);
        EXPECT_EQ(size.height, r.fitted_height);
    }
}

TEST(CardLimits, ALimitBelowTheMinimumFitsNothing) {
    // No side can be at least 128 and at most 100, so the result carries an error text instead of
    // a null one.
    const card_texture_size size = card3d_fit_texture_size(64, 64, {128, 128, 100, 100, 0, false});
    ASSERT_NE(size.error, nullptr);
    EXPECT_STREQ(size.error,
                 "card3d_create_bitmap_according_to_card_limitations: This card has weird texture limits !");
    EXPECT_NE(card3d_fit_texture_size(0, 64, {1, 1, 256, 256, 0, false}).error, nullptr) << "an empty bitmap";
}

TEST(CardErrors, CodesGiveTheirMessagesAndBoxes) {
    EXPECT_STREQ(card3d_framework_error_message(card_error::no_zbuffer), "No ZBuffer");
    EXPECT_STREQ(card3d_framework_error_message(card_error::out_of_memory), "Not enough memory!");
    EXPECT_STREQ(card3d_framework_error_message(card_error::out_of_video_memory),
                 "There was insufficient video memory to use the\nhardware device.");
    // A code without a message of its own falls back to the generic text instead of a null
    // pointer.
    EXPECT_STREQ(card3d_framework_error_message(0x12345678),
                 "Generic application error.\n\nEnable debug output for detailed information.");

    // The recorder must exist before the calls below, since it is what collects their boxes.
    vxp::box_recorder boxes;
    // The second argument picks the ending, caption and icon: 1 announces the exit, 2 the software
    // rasterizer, and 7 leaves the bare message.
    card3d_show_framework_error(card_error::no_device, 1);
    card3d_show_framework_error(card_error::no_device, 2);
    card3d_show_framework_error(card_error::no_device, 7);
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[0].text, "No 3D Device\n\nThis sample will now exit.");
    EXPECT_EQ(boxes.boxes()[0].caption, "Error2");
    EXPECT_EQ(boxes.boxes()[0].icon, vxp::box_icon::error);
    EXPECT_EQ(boxes.boxes()[1].text, "No 3D Device\n\nSwitching to software rasterizer.");
    EXPECT_EQ(boxes.boxes()[1].caption, "Error3");
    EXPECT_EQ(boxes.boxes()[1].icon, vxp::box_icon::warning);
    EXPECT_EQ(boxes.boxes()[2].text, "No 3D Device");
    EXPECT_EQ(boxes.boxes()[2].caption, "Error3");
}

TEST(CardProjection, MapsNearAndFarToZeroAndOne) {
    float m[16];
    ASSERT_TRUE(card3d_set_projection_matrix(2, 1, 1, 101, m));
    // A point at depth z (row vector (x, y, z, 1)) lands at z' = (z m33 + m43) / z.
    const auto depth = [&](double z) { return (z * m[10] + m[14]) / (z * m[11]); };
    // Near 1 and far 101 together require m[10] / m[11] = 1.01 and m[14] / m[11] = -1.01; at depth
    // 101 that gives (102.01 - 1.01) / 101 = 1.
    EXPECT_NEAR(depth(1), 0, 1e-6);
    EXPECT_NEAR(depth(101), 1, 1e-6);
    EXPECT_FLOAT_EQ(m[0], 1);   // 2 zn / w
    EXPECT_FLOAT_EQ(m[5], 2);   // 2 zn / h
    EXPECT_FLOAT_EQ(m[15], 0);

    vxtest::report_capture reports;
    // The 7 is a marker: a refused call must return before it writes into the matrix. Equal near
    // and far planes or a zero width would otherwise mean a division by zero.
    float untouched[16] = {7};
    EXPECT_FALSE(card3d_set_projection_matrix(2, 1, 5, 5, untouched));
    EXPECT_FALSE(card3d_set_projection_matrix(0, 1, 1, 100, untouched));
    EXPECT_EQ(untouched[0], 7);
    EXPECT_NE(reports.text().find("card3d_set_projection_matrix: invalid arguments"), std::string::npos);
}

TEST(CardFog, FactorFallsFromFullToNone) {
    struct row {
        bool vertex_fog;
        double d, fade;
        int factor;
    };
    // The factor is 255 * (1 - d / fade), cut down to a whole number and held at 0 beyond the fade
    // distance: 127.5 gives 127 and 2.55 gives 2. Without vertex fog the distance does not matter.
    const row rows[] = {
        {false, 50, 100, 255}, {true, 0, 100, 255}, {true, 50, 100, 127},
        {true, 100, 100, 0},   {true, 150, 100, 0}, {true, 99, 100, 2},
    };
    for (const row &r : rows) EXPECT_EQ(card3d_fog_factor(r.vertex_fog, r.d, r.fade), r.factor) << r.d;
}

TEST(CardFiltering, ModesChooseTheStages) {
    struct row {
        int mode;
        bool known, stage0, stage1;
    };
    // Modes 2 and -1 are unknown, so the call returns false, yet it still switches both stages on.
    const row rows[] = {
        {0, true, false, false}, {1, true, true, true}, {8, true, true, false},
        {16, true, false, true}, {2, false, true, true}, {-1, false, true, true},
    };
    for (const row &r : rows) {
        bool s0 = false, s1 = false;
        EXPECT_EQ(card3d_bilinear_of_mode(r.mode, s0, s1), r.known) << r.mode;
        EXPECT_EQ(s0, r.stage0) << r.mode;
        EXPECT_EQ(s1, r.stage1) << r.mode;
    }
}

}  // namespace
