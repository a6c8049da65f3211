// Merging two bitmaps: the channel arithmetic, sizes, transparency, levels and the reuse of an
// earlier merge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/frame/handle_table.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_merge.h"
#include "support/bitmap_maker.h"
#include "support/report_capture.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

using vxtest::rgb_colour;

// Checks merging from the single channel up to the exported call. The arithmetic test calls the
// channel function alone, the level tests call bitmap_merge_pixels and read its raw red, green,
// blue bytes, and the remaining tests go through VORNIX_bitmap_merge, which works with handles and
// adds bitmaps to the shared table. The table count therefore shows what a merge left behind.
// Bitmaps are made in the new world that SetUp loads, and colour() turns a handle and a pixel
// number back into a colour.
class BitmapMerge : public vxtest::world_test {
protected:
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }

    // The colour of pixel i of a bitmap (its rgb palette entry).
    static rgb_colour colour(vornix_handle h, int i) {
        // The handle is looked up on each call, so no pointer is held across a merge or an unload.
        // The pixel must be opaque, as its value is used directly as a palette index.
        bitmap_texture *t = lookup<bitmap_texture>(h);
        const unsigned char *c = t->image.palettes.rgb_palette + 3 * VORNIX_bitmap_get_memory(h)[i];
        return {c[0], c[1], c[2]};
    }
};

// In mode 1 the result is a * w1 + b * w2 + added, truncated: 200 * 0.5 + 101 * 0.5 = 150.5 gives
// 150. In mode 2 it is the product over 255: 200 * 100 / 255 gives 78, and the second weight of 7
// has no effect. The result is not limited to a byte here, hence 510 and -10; limiting is left to
// the merge of whole pictures.
TEST(MergeArithmetic, ChannelsFollowTheMode) {
    struct {
        int a, b, mode;
        double w1, w2;
        int added, expected;
    } cases[] = {
        {200, 101, 1, 0.5, 0.5, 0, 150}, {200, 100, 2, 1, 7, 0, 78}, {255, 255, 1, 1, 1, 0, 510},
        {10, 20, 1, -1, 0, 0, -10},      {10, 20, 1, 1, 1, 5, 35},
    };
    for (const auto &c : cases)
        EXPECT_EQ(texture_merge_two_pixels_element(static_cast<unsigned char>(c.a), static_cast<unsigned char>(c.b),
                                                   c.mode, c.w1, c.w2, static_cast<unsigned char>(c.added)),
                  c.expected)
            << c.a << " " << c.b << " mode " << c.mode;
    vxtest::report_capture reports;
    // An unknown mode gives 0 along with a report, so the return value alone cannot tell it from a
    // black channel.
    EXPECT_EQ(texture_merge_two_pixels_element(1, 2, 3, 1, 1, 0), 0);
    EXPECT_EQ(reports.text(), "texture_merge_two_pixels_element: unsupported merging function\n");
}

// The red channel of pixel i of a merged picture.
int red(const std::vector<unsigned char> &picture, int i) { return picture[3 * static_cast<std::size_t>(i)]; }

TEST_F(BitmapMerge, LevelZeroLimitsAndOtherLevelsScale) {
    bitmap_texture *a = vxtest::make_bitmap("A", 2, 1, {{200, 200, 200}, {100, 0, 0}}, {0, 1});
    bitmap_texture *b = vxtest::make_bitmap("B", 2, 1, {{101, 101, 101}, {100, 60, 0}}, {0, 1});
    // Level 0 applies no scaling. Green of pixel 1 is 0 * 0.5 + 60 * 0.5 = 30, found at byte 3 + 1
    // of the picture.
    const auto half = bitmap_merge_pixels(a, b, 1, 0.5, 0.5, 0);
    EXPECT_EQ(red(half, 0), 150);
    EXPECT_EQ(half[3 + 1], 30);
    EXPECT_EQ(red(bitmap_merge_pixels(a, b, 1, 1, 1, 0), 0), 255);  // 301 limited
    // Level 255 with the largest merged channel 301: every channel scaled by 255 / 301, truncated.
    vxtest::report_capture reports;
    const auto scaled = bitmap_merge_pixels(a, b, 1, 1, 1, 255);
    EXPECT_EQ(red(scaled, 0), 255);
    // One factor serves the whole picture: red of pixel 1 is 100 + 100 = 200, which becomes 169.
    // Scaling keeps the proportions between pixels, where plain limiting would flatten the bright
    // ones.
    EXPECT_EQ(red(scaled, 1), 200 * 255 / 301);
    EXPECT_EQ(reports.text(), "");
    // Mode 2 multiplies even though the second weight is 0: 200 * 101 / 255 gives 79.
    EXPECT_EQ(red(bitmap_merge_pixels(a, b, 2, 1, 0, 0), 0), 200 * 101 / 255);
    // Level -1: the brightest palette entry of the two, (200 + 200 + 200) / 3.
    EXPECT_EQ(red(bitmap_merge_pixels(a, b, 1, 1, 1, -1), 0), 200);
    // A difference (weights 1 and -1) scaled to 255: green of pixel 1 (0 - 60) falls below 0 and is
    // limited; only that channel is flagged, and the merge reports it once under its caller's name.
    bool clamped[3] = {true, true, true};
    // The largest difference is 200 - 101 = 99, which becomes 255. Blue of pixel 1 is 0 - 0,
    // exactly 0, and so does not count as limited.
    const auto difference = bitmap_merge_pixels(a, b, 1, 1, -1, 255, clamped);
    EXPECT_EQ(red(difference, 0), 255);
    EXPECT_EQ(difference[3 + 1], 0);
    EXPECT_FALSE(clamped[0]);
    EXPECT_TRUE(clamped[1]);
    EXPECT_FALSE(clamped[2]);
    // The pixel function hands the limiting back through the flags and stays silent; the report
    // comes from bitmap_merge, which knows its caller's name.
    EXPECT_EQ(reports.text(), "");
    EXPECT_NE(bitmap_merge("merger", a, b, 1, 1, -1, 255), nullptr);
    EXPECT_EQ(reports.text(), "merger: an insignificant internal error1 (green channel)\n");
}

TEST_F(BitmapMerge, LevelHalvesWhenTheLargestIsTwiceAndMarkedPixelsKeepTheirColours) {
    // In memory the pixel value 255 marks a transparent pixel, whatever the bitmap's transparent
    // index is. Pixel 2 of this bitmap and pixel 1 of the other are marked that way.
    bitmap_texture *a = vxtest::make_bitmap("HA", 4, 1, {{255, 255, 255}, {40, 80, 120}, {9, 9, 9}}, {0, 1, 255, 0}, 2);
    a->image.transparent_rgb[0] = 9;
    bitmap_texture *b = vxtest::make_bitmap("HB", 4, 1, {{255, 255, 255}, {7, 7, 7}}, {0, 255, 0, 0}, 1);
    const auto merged = bitmap_merge_pixels(a, b, 1, 1, 1, 255);
    EXPECT_EQ(red(merged, 0), 255);  // 510 halved
    // The halving must skip marked pixels: scaled like pixel 0, this green would be 40.
    EXPECT_EQ(merged[3 + 1], 80);    // b transparent: a's colour as it is
    EXPECT_EQ(red(merged, 2), 9);    // a transparent: its transparent colour
}

// Through a BMP file the colours keep about 5 bits.
void expect_near(int actual, int expected) { EXPECT_NEAR(actual, expected, 8); }

TEST_F(BitmapMerge, DifferentSizesAreResampledAndTheCopiesStay) {
    const vornix_handle wide = vxtest::make_plain_bitmap("WIDE", 64, 32)->handle;
    const vornix_handle tall = vxtest::make_plain_bitmap("TALL", 32, 64)->handle;
    const vornix_handle merged = VORNIX_bitmap_merge(wide, tall, 1, 0.5, 0.5, 0);
    ASSERT_NE(merged, 0u);
    EXPECT_EQ(VORNIX_bitmap_get_width(merged), 64);
    EXPECT_EQ(VORNIX_bitmap_get_height(merged), 64);
    // Two sources, one resampled copy of each and the merged bitmap: each source is short in one
    // direction of the common 64 by 64.
    EXPECT_EQ(bitmaps_table_count(shared_tables.bitmaps), 5);
}

TEST_F(BitmapMerge, AnEarlierMergeIsReusedOnlyForTheSameQuestion) {
    const vornix_handle a = vxtest::make_plain_bitmap("RA", 4, 4, -1, {100, 100, 100})->handle;
    const vornix_handle b = vxtest::make_plain_bitmap("RB", 4, 4, -1, {50, 50, 50})->handle;
    const vornix_handle first = VORNIX_bitmap_merge(a, b, 1, 1, 1, 0);
    EXPECT_EQ(VORNIX_bitmap_merge(a, b, 1, 1, 1, 0), first);
    // The same bitmaps with other weights are another question: 100 * 0.5 + 50 * 0.5 = 75 against
    // 150 for the first merge.
    const vornix_handle other = VORNIX_bitmap_merge(a, b, 1, 0.5, 0.5, 0);
    ASSERT_NE(other, 0u);
    EXPECT_NE(other, first);
    expect_near(colour(other, 0).r, 75);
    expect_near(colour(first, 0).r, 150);
    // Once the earlier merge is unloaded its handle must not be given out again as a reusable
    // result; the next call has to build the picture anew.
    VORNIX_bitmap_unload(first);
    const vornix_handle again = VORNIX_bitmap_merge(a, b, 1, 1, 1, 0);
    ASSERT_NE(again, 0u);
    expect_near(colour(again, 0).r, 150);
}

TEST_F(BitmapMerge, UnknownModesAndBadWeightsAreRefusedWithOneReport) {
    const vornix_handle a = vxtest::make_plain_bitmap("UA", 16, 16)->handle;
    const vornix_handle b = vxtest::make_plain_bitmap("UB", 16, 16)->handle;
    const int before = bitmaps_table_count(shared_tables.bitmaps);
    // Not a number and infinity have to be refused before any pixel is computed, as no channel
    // value can come from them.
    for (double w : {std::nan(""), HUGE_VAL}) {
        vxtest::report_capture reports;
        EXPECT_EQ(VORNIX_bitmap_merge(a, b, 1, w, 1, 0), 0u);
        const std::string text = reports.text();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    }
    vxtest::report_capture reports;
    // The channel function reports an unknown mode on every call, which for 16 by 16 pixels of
    // three channels would be 768 lines. A single line shows that the mode is checked before the
    // pixels.
    EXPECT_EQ(VORNIX_bitmap_merge(a, b, 3, 1, 1, 0), 0u);
    const std::string text = reports.text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    // None of the refused merges may leave a bitmap or a resampled copy in the table.
    EXPECT_EQ(bitmaps_table_count(shared_tables.bitmaps), before);
}

}  // namespace
