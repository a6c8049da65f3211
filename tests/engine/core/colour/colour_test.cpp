// 16-bit colour, the 32 shading levels and brightness percentages.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/captured_reports.h"
#include "core/memory/alloc.h"
#include "core/colour/brightness.h"
#include "core/colour/pixel16.h"
#include "core/colour/shaded_palettes.h"

namespace {

// Checks 16-bit colour, from a single pixel up to whole shading tables, against values worked out
// by hand. Colours are packed by convert_rgb_to_pixel16, and channels_of splits results into raw
// channels that rgb compares in one go. In the shading table tests level 8 of 32 is the normal
// one: lower levels brighten, higher ones move towards the fog. The pixel format is state shared
// by the conversions, so the test that changes it must put 5-6-5 back, which the other expected
// values rely on.
struct rgb {
    int r, g, b;
    bool operator==(const rgb &) const = default;
};

// The shifts are fixed to 5-6-5, and the results are raw channels up to 31, 63 and 31, not 0 to
// 255.
rgb channels_of(std::uint16_t p) { return {p >> 11, (p >> 5) & 0x3F, p & 0x1F}; }

TEST(Pixel16, PacksAndUnpacksFiveSixFive) {
    // Low bits are dropped, not rounded: 8, 4, 8 is one step in each channel, (1 << 11) | (1 << 5)
    // | 1 = 0x0821, while 7, 3, 7 falls to 0.
    struct { int r, g, b; std::uint16_t pixel; } cases[] = {
        {255, 255, 255, 0xFFFF}, {8, 4, 8, 0x0821}, {0, 0, 0, 0}, {7, 3, 7, 0}, {255, 0, 0, 0xF800}, {0, 255, 0, 0x07E0},
    };
    for (auto c : cases) EXPECT_EQ(convert_rgb_to_pixel16(c.r, c.g, c.b), c.pixel) << c.r << "," << c.g << "," << c.b;
    int r, g, b;
    convert_pixel16_to_rgb(0xFFFF, &r, &g, &b);
    // The dropped low bits come back as zero, so white returns as 31 x 8, 63 x 4 and 31 x 8.
    EXPECT_EQ((rgb{r, g, b}), (rgb{248, 252, 248}));
    const std::uint16_t pixels[2] = {0x0821, 0xF800};
    unsigned char bgr[6];
    convert_pixel16_array_to_bgr24(pixels, bgr, 2);
    EXPECT_EQ(std::vector<int>(bgr, bgr + 6), (std::vector<int>{8, 4, 8, 0, 0, 248}));
}

TEST(Pixel16, AnotherFormatMovesTheChannels) {
    ASSERT_TRUE(set_pixel16_format(5, 5, 5));
    EXPECT_EQ(convert_rgb_to_pixel16(255, 255, 255), 0x7FFF);
    // Green has five bits here: 8 >> 3 = 1, placed at bit 5. In 5-6-5 it would be 8 >> 2 = 2,
    // giving 0x0040.
    EXPECT_EQ(convert_rgb_to_pixel16(0, 8, 0), 0x0020);
    EXPECT_FALSE(set_pixel16_format(8, 8, 8));
    EXPECT_FALSE(set_pixel16_format(0, 6, 5));
    EXPECT_EQ(convert_rgb_to_pixel16(0, 8, 0), 0x0020) << "a refused format changes nothing";
    ASSERT_TRUE(set_pixel16_format(5, 6, 5));
}

class Palettes : public ::testing::Test {
protected:
    std::vector<std::uint16_t> block = std::vector<std::uint16_t>(32 * 3);
    std::uint16_t *levels[32];
    const unsigned char colours[9] = {0, 0, 0, 40, 80, 200, 255, 255, 255};
    void SetUp() override {
        // One block holds 32 rows of 3 pixels, so levels[8][1] is block[25], the second colour at
        // the normal level.
        for (int i = 0; i < 32; ++i) levels[i] = &block[3 * i];
    }
};

TEST_F(Palettes, NormalLevelShowsTheColoursAndTheLastFadesNearlyToTheFog) {
    ASSERT_EQ(jbm_build_palettes(colours, 3, levels, 32, 8, 160, 160, 170), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(levels[8][i], convert_rgb_to_pixel16(colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]));
    // 23/24 of the fog's channels 20, 40 and 21, rounded.
    EXPECT_EQ(channels_of(levels[31][0]), (rgb{19, 38, 20}));
    // Level 0 brightens four times, limited to each channel's top.
    EXPECT_EQ(channels_of(levels[0][1]), (rgb{20, 63, 31}));
    // Level 7: 5 x 1.375 = 6.875 -> 7; 20 x 1.375 = 27.5 -> 28 (rounded up); 25 x 1.375 -> 31.
    EXPECT_EQ(channels_of(levels[7][1]), (rgb{7, 28, 31}));
    // The second colour on its own must give the same 32 pixels as its column in the palettes, so
    // both builders have to round alike.
    std::uint16_t average[32];
    ASSERT_EQ(jbm_build_average_color_levels(40, 80, 200, average, 32, 8, 160, 160, 170), 0);
    for (int level = 0; level < 32; ++level) EXPECT_EQ(average[level], levels[level][1]) << level;
}

TEST(ShadingOnePixel, TruncatesTowardsTheFogWhereThePalettesRound) {
    std::uint16_t black = 0;
    EXPECT_EQ(channels_of(compute_rgb16_for_intensity_level(31, black, 160, 160, 170)), (rgb{19, 38, 20}));
    // Level 20 is halfway: the fog's blue 21 gives 10.5, truncated to 10 (a palette rounds it to 11).
    EXPECT_EQ(channels_of(compute_rgb16_for_intensity_level(20, black, 160, 160, 170)), (rgb{10, 20, 10}));
    std::uint16_t level20[1], *levels[32];
    std::vector<std::uint16_t> block(32);
    for (int i = 0; i < 32; ++i) levels[i] = &block[i];
    const unsigned char zero[3] = {0, 0, 0};
    jbm_build_palettes(zero, 1, levels, 32, 8, 160, 160, 170);
    level20[0] = *levels[20];
    EXPECT_EQ(channels_of(level20[0]).b, 11);
    std::uint16_t grey = convert_rgb_to_pixel16(80, 80, 80);  // 10, 20, 10
    // At the normal level the pixel comes back unchanged, whatever the fog: pure red leaves no
    // trace in the grey.
    EXPECT_EQ(compute_rgb16_for_intensity_level(8, grey, 255, 0, 0), grey);
    EXPECT_EQ(channels_of(compute_rgb16_for_intensity_level(2, grey, 0, 0, 0)), (rgb{31, 63, 31}));  // x 3.25
    // Brightening does round: 10 x 1.75 = 17.5 gives 18. The truncation seen above belongs to the
    // fog side.
    EXPECT_EQ(channels_of(compute_rgb16_for_intensity_level(6, grey, 0, 0, 0)), (rgb{18, 35, 18}));  // x 1.75
}

TEST(ChangePalettes, RebuildsForTheFogAndKeepsIt) {
    vxtest::scratch_home home;
    unsigned char palette[6] = {255, 0, 0, 0, 0, 255};
    shaded_palettes image;
    image.rgb_palette = palette;
    image.palette_size = 2;
    image.average_rgb[0] = 128;
    ASSERT_EQ(change_palettes(&image, 10, 20, 30), 0);
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.levels[8][0], 0xF800);
    EXPECT_EQ(image.levels[8][1], 0x001F);
    // The rows lie one after another, two pixels each, in the block that image.pixels owns;
    // freeing that pointer releases them together.
    EXPECT_EQ(image.levels[31] - image.levels[0], 31 * 2);
    EXPECT_EQ(image.average_levels[8], convert_rgb_to_pixel16(128, 0, 0));
    EXPECT_EQ((rgb{image.fog_rgb[0], image.fog_rgb[1], image.fog_rgb[2]}), (rgb{10, 20, 30}));
    j_free(image.pixels);

    vxtest::captured_reports reports;
    EXPECT_EQ(change_palettes(nullptr, 0, 0, 0), -1);
    EXPECT_EQ(reports.text(), "change_palettes: very weird\n");
}

TEST(NearestColour, SmallestSquaredDistanceAndTheFirstOfEquals) {
    const unsigned char palette[] = {10, 10, 10, 30, 30, 30, 20, 20, 20, 0, 0, 0};
    // Both distances are 3 x 5 x 5 = 75, so a later entry must be strictly nearer to replace an
    // earlier one.
    EXPECT_EQ(palette_find_nearest_index(palette, 4, 25, 25, 25), 1) << "25 is as near 30 as 20: index 1 first";
    EXPECT_EQ(palette_find_nearest_index(palette, 4, 19, 21, 20), 2);
    EXPECT_EQ(palette_find_nearest_index(palette, 4, 0, 0, 1), 3);
    EXPECT_EQ(palette_find_nearest_index(palette, 0, 1, 2, 3), 0);
    std::vector<unsigned char> table(65536);
    build_pixel16_to_index_table(table.data(), palette, 4);
    // Every 16-bit value has an entry. Here 24 is 3 x 16 = 48 from colour 20 and 3 x 36 = 108 from
    // colour 30, so index 2 wins.
    EXPECT_EQ(table[convert_rgb_to_pixel16(24, 24, 24)], 2);
    EXPECT_EQ(table[0xFFFF], 1);
    EXPECT_EQ(table[0], 3);
}

TEST(Brightness, PercentagesToLevelsAndBack) {
    // Two straight lines meet at 100% = 8.5. Below it, 23 levels span 100%: 50% is 8.5 + 11.5 =
    // 20. Above it, 8 levels span 300%: 250% is 8.5 - 4 = 4.5. Results stop at 31.5 and 0.0001.
    struct { double percent, level; } to_level[] = {{100, 8.5}, {0, 31.5}, {400, 0.5}, {1000, 0.0001}, {-20, 31.5},
                                                    {50, 20}, {250, 4.5}};
    for (auto c : to_level) EXPECT_DOUBLE_EQ(convert_light_intensity_to_palette_index(c.percent, 8), c.level) << c.percent;
    struct { double level, percent; } to_percent[] = {{8.5, 100}, {31.5, 0}, {0.2, 400}, {40, 0}, {20, 50}, {4.5, 250}};
    for (auto c : to_percent) EXPECT_DOUBLE_EQ(convert_palette_index_to_light_intensity(c.level, 8), c.percent) << c.level;
}

TEST(Brightness, NormalLevelThirtyOneHasNoDarkerLevels) {
    vxtest::scratch_home home;
    vxtest::captured_reports reports;
    // The darker side would span 32 - (31 + 1) = 0 levels, a division by zero, so this case is
    // reported and answered with 100.
    EXPECT_DOUBLE_EQ(convert_palette_index_to_light_intensity(31.5, 31), 100);
    EXPECT_EQ(reports.count("convert_palette_index_to_light_intensity: normal_palette+1-NUMBER_OF_PALETTES==0\n"), 1);
}

TEST(Brightness, DistanceShadingAndLightDiminution) {
    // Brightness 3, atmospheric intensity 0.5.
    EXPECT_DOUBLE_EQ(get_distance_shading_level(3, 0.5, 3, 4, 0, 1, 2), 3 + 1 + 5 * 0.5 * 2);
    // Out of range results are held just inside 0 to 32: 3 + 300 x 0.5 = 153 ends at 31.9999, and
    // below 3 - 10 = -7 ends at 0.0001.
    EXPECT_DOUBLE_EQ(get_distance_shading_level(3, 0.5, 300, 0, 0, 0, 1), 31.9999);
    EXPECT_DOUBLE_EQ(get_distance_shading_level(3, 0.5, 0, 0, 0, -10, 1), 0.0001);
    EXPECT_NEAR(convert_light_diminution_to_external(convert_light_diminution_to_internal(7)), 7, 1e-9);
    EXPECT_DOUBLE_EQ(convert_light_diminution_to_internal(1000), 0.24);
}

}  // namespace
