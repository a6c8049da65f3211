// Area-weighted resampling of paletted images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/colour/shaded_palettes.h"
#include "formats/jbm/jbm_read.h"
#include "formats/jbm/jbm_resize.h"
#include "jbm_test_files.h"
#include "support/captured_reports.h"

namespace {

// An image read from .jbm and .clr bytes, with the given transparent index.
struct image {
    jbm_info info;
    image(int width, int height, std::initializer_list<int> pixels,
          std::initializer_list<std::initializer_list<int>> colours, int transparent_index = -1) {
        jbm_info_init(&info);
        const jbmtest::bytes jbm = jbmtest::jbm_file(width, height, pixels);
        const jbmtest::bytes clr = jbmtest::clr_file(colours);
        const unsigned char fog[3] = {10, 20, 30};
        EXPECT_EQ(jbm_image_from_memory(&info, jbm.data(), jbm.size(), "test"), 0);
        info.transparent_index = transparent_index;
        EXPECT_EQ(jbm_palette_from_memory(&info, clr.data(), clr.size(), fog, "test"), 0);
        EXPECT_EQ(set_jbm_info_name(&info, "pics/wall"), 0);
    }
    ~image() { jbm_info_free(&info); }
};

std::vector<int> pixels_of(const jbm_info *info) {
    return std::vector<int>(info->data + 8, info->data + info->data_size);
}

TEST(JbmResize, MoreThanHalfTransparentAreaMakesATransparentPixel) {
    // Left half transparent (red, index 0), right half blue.
    image source(4, 4, {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1}, {{200, 0, 0}, {0, 0, 200}}, 0);
    struct {
        int width, height;
        std::vector<int> pixels;
    } cases[] = {
        {2, 2, {255, 0, 255, 0}},
        // The window is 0.00001 narrower than the image, so the left half weighs a little more.
        {1, 1, {255}},
    };
    for (const auto &c : cases) {
        jbm_info *small = jbm_resize(&source.info, c.width, c.height);
        ASSERT_NE(small, nullptr);
        EXPECT_EQ(pixels_of(small), c.pixels) << c.width << " x " << c.height;
        EXPECT_EQ(small->transparent_index, 0);
        EXPECT_EQ(small->transparent_slot, 0);
        jbm_info_delete(small);
    }
}

TEST(JbmResize, ThePaletteKeepsOnlyTheColoursInUseInTheirOrderWithTheirLevels) {
    // Colours 0 and 2 vanish when each pair of columns is averaged to its own colour.
    image source(4, 1, {3, 3, 1, 1}, {{0, 0, 0}, {10, 200, 30}, {255, 255, 255}, {90, 80, 70}});
    source.info.first_width = 40;  // as if it had been resampled before
    jbm_info *half = jbm_resize(&source.info, 2, 1);
    ASSERT_NE(half, nullptr);
    ASSERT_EQ(half->palettes.palette_size, 2);
    const unsigned char kept[] = {10, 200, 30, 90, 80, 70};
    EXPECT_EQ(std::memcmp(half->palettes.rgb_palette, kept, 6), 0);
    EXPECT_EQ(pixels_of(half), (std::vector<int>{1, 0}));
    for (int level = 0; level < 32; ++level) {
        EXPECT_EQ(half->palettes.levels[level][0], source.info.palettes.levels[level][1]) << level;
        EXPECT_EQ(half->palettes.levels[level][1], source.info.palettes.levels[level][3]) << level;
        EXPECT_EQ(half->palettes.average_levels[level], source.info.palettes.average_levels[level]);
    }
    EXPECT_STREQ(half->name, "PICS/WALL");
    EXPECT_EQ(half->width, 2);
    EXPECT_EQ(half->height, 1);
    EXPECT_EQ(half->width_exponent, 1);
    EXPECT_EQ(half->height_exponent, 0);
    EXPECT_EQ(half->first_width, 40);
    EXPECT_EQ(half->first_height, 1);
    EXPECT_EQ(half->type, 7);
    EXPECT_EQ(std::memcmp(half->palettes.fog_rgb, source.info.palettes.fog_rgb, 3), 0);
    jbm_info_delete(half);
}

// Kept whole (a texture drawn at another size than its file's), the palette is the source's and an
// index names the same colour in both; the transparent colour keeps its entry.
TEST(JbmResize, AWholePaletteKeepsEveryColourInItsPlace) {
    image source(4, 1, {3, 3, 1, 1}, {{0, 0, 0}, {10, 200, 30}, {255, 255, 255}, {90, 80, 70}}, 2);
    source.info.transparent_slot = 1;
    jbm_info *half = jbm_resize(&source.info, 2, 1, nullptr, jbm_resized_palette::whole);
    ASSERT_NE(half, nullptr);
    ASSERT_EQ(half->palettes.palette_size, 4);
    EXPECT_EQ(std::memcmp(half->palettes.rgb_palette, source.info.palettes.rgb_palette, 12), 0);
    EXPECT_EQ(pixels_of(half), (std::vector<int>{3, 1}));
    for (int level = 0; level < 32; ++level)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(half->palettes.levels[level][i], source.info.palettes.levels[level][i]);
    EXPECT_EQ(half->transparent_index, 2);
    EXPECT_EQ(half->transparent_slot, 1);
    jbm_info_delete(half);
}

TEST(JbmResize, MeanColoursMatchTheNearestPaletteColourWithOrWithoutTheTable) {
    // Two pixels, black and (200, 200, 200), give a mean of (100, 100, 100): nearest is grey.
    image source(2, 1, {0, 1}, {{0, 0, 0}, {200, 200, 200}, {96, 100, 104}, {255, 0, 0}});
    std::vector<unsigned char> table(65536);
    build_pixel16_to_index_table(table.data(), source.info.palettes.rgb_palette, 4);
    for (const unsigned char *t :
         {static_cast<const unsigned char *>(nullptr), static_cast<const unsigned char *>(table.data())}) {
        jbm_info *one = jbm_resize(&source.info, 1, 1, t);
        ASSERT_NE(one, nullptr);
        ASSERT_EQ(one->palettes.palette_size, 1);
        const unsigned char grey[] = {96, 100, 104};
        EXPECT_EQ(std::memcmp(one->palettes.rgb_palette, grey, 3), 0) << (t ? "table" : "search");
        jbm_info_delete(one);
    }
}

TEST(JbmResize, AnOpaquePixelNeverTakesIndex255InATransparentImage) {
    // Black and (100, 100, 100) average to (50, 50, 50), which is exactly entry 255; but in an image
    // with a transparent index 255 means transparent, so the nearest other colour is taken.
    std::vector<unsigned char> clr = {0, 1};
    for (int i = 0; i < 256; ++i) {
        const unsigned char v = i == 255 ? 50 : i == 1 ? 100 : static_cast<unsigned char>(i < 128 ? 0 : 255);
        clr.insert(clr.end(), {v, v, v});
    }
    jbm_info info;
    jbm_info_init(&info);
    const jbmtest::bytes jbm = jbmtest::jbm_file(2, 1, {0, 1});
    ASSERT_EQ(jbm_image_from_memory(&info, jbm.data(), jbm.size(), "test"), 0);
    info.transparent_index = 3;  // no pixel holds it
    ASSERT_EQ(jbm_palette_from_memory(&info, clr.data(), clr.size(), nullptr, "test"), 0);
    jbm_info *one = jbm_resize(&info, 1, 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->data[8], 0);
    ASSERT_EQ(one->palettes.palette_size, 1);
    EXPECT_EQ(one->palettes.rgb_palette[0], 0);
    jbm_info_delete(one);
    info.transparent_index = -1;  // without transparency entry 255 is an ordinary colour
    one = jbm_resize(&info, 1, 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->palettes.rgb_palette[0], 50);
    jbm_info_delete(one);
    jbm_info_free(&info);
}

TEST(JbmResize, BadSizesAndEmptyImagesAreRefused) {
    image source(2, 2, {0, 0, 0, 0}, {{1, 2, 3}});
    jbm_info empty;
    jbm_info_init(&empty);
    struct {
        const jbm_info *image;
        int width, height;
    } cases[] = {{nullptr, 1, 1}, {&empty, 1, 1}, {&source.info, 0, 1}, {&source.info, 1, -1},
                 {&source.info, 65536, 1}, {&source.info, 1, 70000},
                 {&source.info, 65535, 65535}, {&source.info, 46341, 46341}};  // no int data size
    for (const auto &c : cases) {
        vxtest::captured_reports reports;
        EXPECT_EQ(jbm_resize(c.image, c.width, c.height), nullptr) << c.width << " x " << c.height;
        EXPECT_EQ(reports.text(), "jbm_resize: bad params\n");
    }
}

TEST(JbmResize, SidesFromFactorsMustBeFiniteAndFitAJbm) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct {
        int side;
        double factor;
        int expected;
    } cases[] = {{100, 0.5, 50}, {101, 0.5, 50}, {1, 1.0, 1},      {100, nan, -1},     {100, inf, -1},
                 {100, -inf, -1}, {100, 0.001, -1}, {40000, 2.0, -1}, {0, 1.0, -1},      {65535, 1.0, 65535}};
    for (const auto &c : cases)
        EXPECT_EQ(jbm_side_for_factor(c.side, c.factor), c.expected) << c.side << " x " << c.factor;
}

}  // namespace
