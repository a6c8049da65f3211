// The paletted image record: its life cycle, name, palette block and average colour.
#include <gtest/gtest.h>

#include <cstring>

#include "core/memory/alloc.h"
#include "formats/jbm/jbm_info.h"
#include "formats/jbm/jbm_read.h"
#include "jbm_test_files.h"
#include "support/captured_reports.h"

namespace {

TEST(JbmInfo, ANewRecordHasNoImageNoTransparencyAndAGreyAverage) {
    jbm_info *info = jbm_info_new();
    ASSERT_NE(info, nullptr);
    // Zero is a valid palette index, so -1 stands for no transparent colour.
    EXPECT_EQ(info->transparent_index, -1);
    EXPECT_EQ(info->transparent_slot, 1);
    EXPECT_EQ(info->palettes.normal_level, 8);
    EXPECT_EQ(info->palettes.average_rgb[0], 128);
    EXPECT_EQ(info->palettes.average_rgb[1], 128);
    EXPECT_EQ(info->palettes.average_rgb[2], 128);
    EXPECT_EQ(info->data, nullptr);
    EXPECT_EQ(info->name, nullptr);
    // A record from jbm_info_new goes back through jbm_info_delete. The tests below keep theirs on
    // the stack and pair jbm_info_init with jbm_info_free instead.
    jbm_info_delete(info);
}

TEST(JbmInfo, FreeingGivesBackEveryBlockAndLeavesANewRecord) {
    // Taken before anything is loaded, so the equality after the free covers the image, palette
    // and name blocks together.
    const std::size_t before = get_total_allocated_bytes();
    jbm_info info;
    jbm_info_init(&info);
    const jbmtest::bytes jbm = jbmtest::jbm_file(2, 1, {0, 1});
    const jbmtest::bytes clr = jbmtest::clr_file({{10, 20, 30}, {40, 50, 60}});
    ASSERT_EQ(jbm_image_from_memory(&info, jbm.data(), jbm.size(), "test"), 0);
    ASSERT_EQ(jbm_palette_from_memory(&info, clr.data(), clr.size(), nullptr, "test"), 0);
    ASSERT_EQ(set_jbm_info_name(&info, "dir/Wall"), 0);
    EXPECT_GT(get_total_allocated_bytes(), before);
    jbm_info_free(&info);
    EXPECT_EQ(get_total_allocated_bytes(), before);
    EXPECT_EQ(info.transparent_index, -1);
    EXPECT_EQ(info.palettes.palette_size, 0);
    // The level pointers point into the palette block, so they must be cleared when it goes; the
    // last of the 32 is checked.
    EXPECT_EQ(info.palettes.levels[31], nullptr);
}

TEST(JbmInfo, TheNameIsKeptUpperCaseAndNullIsRefused) {
    jbm_info info;
    jbm_info_init(&info);
    ASSERT_EQ(set_jbm_info_name(&info, "maps/Brick_wall"), 0);
    EXPECT_STREQ(info.name, "MAPS/BRICK_WALL");
    // The argument is the record's own name block, so the new copy has to be made before the old
    // block is released.
    ASSERT_EQ(set_jbm_info_name(&info, info.name), 0);  // its own name again
    EXPECT_STREQ(info.name, "MAPS/BRICK_WALL");
    vxtest::captured_reports reports;
    EXPECT_EQ(set_jbm_info_name(&info, nullptr), -1);
    EXPECT_EQ(reports.text(), "set_jbm_info_name: got null params\n");
    EXPECT_STREQ(info.name, "MAPS/BRICK_WALL");
    jbm_info_free(&info);
}

TEST(JbmInfo, PaletteBlockHoldsThirtyTwoLevelsOfTheGivenCount) {
    jbm_info info;
    jbm_info_init(&info);
    // All levels share one block, one after another: with 3 colours, level 2 starts 6 entries
    // after pixels.
    ASSERT_EQ(jbm_allocate_palettes(&info, 3), 0);
    for (int level = 1; level < 32; ++level)
        EXPECT_EQ(info.palettes.levels[level] - info.palettes.levels[level - 1], 3);
    EXPECT_EQ(info.palettes.levels[0], info.palettes.pixels);
    vxtest::captured_reports reports;
    EXPECT_EQ(jbm_allocate_palettes(&info, 257), -1);
    EXPECT_EQ(jbm_allocate_palettes(&info, 0), -1);
    EXPECT_EQ(reports.count("jbm_allocate_palettes: cant alloc mem for palettes\n"), 2);
    // Counts outside 1 to 256 are refused before the record changes, so the palette of 3 stays in
    // use.
    EXPECT_EQ(info.palettes.palette_size, 3);
    jbm_info_free(&info);
}

struct average_case {
    const char *what;
    int transparent_index;
    std::initializer_list<int> pixels;
    int r, g, b;
};

TEST(JbmInfo, AverageColourLeavesOutTransparentPixelsAndDividesWhole) {
    // Palette: 0 black, 1 (255, 9, 3), 2 (0, 0, 100); four pixels.
    const unsigned char rgb[] = {0, 0, 0, 255, 9, 3, 0, 0, 100};
    // Sums are divided by the opaque pixels only, dropping the fraction: without the transparent
    // black pixel red is 510 / 3 = 170, with it 510 / 4 = 127. When every pixel is transparent
    // there is nothing to divide by, and the result is a fixed (255, 0, 0), not the palette's
    // (255, 9, 3).
    const average_case cases[] = {
        {"all opaque", -1, {1, 1, 2, 0}, 127, 4, 26},  // (510/4, 18/4, 106/4)
        {"transparent left out", 0, {1, 1, 2, 0}, 170, 6, 35},
        {"all transparent", 1, {1, 1, 1, 1}, 255, 0, 0},
        {"index past the palette counts as black", -1, {1, 7, 7, 7}, 63, 2, 0},
    };
    for (const average_case &c : cases) {
        jbm_info info;
        jbm_info_init(&info);
        const jbmtest::bytes jbm = jbmtest::jbm_file(2, 2, c.pixels);
        ASSERT_EQ(jbm_image_from_memory(&info, jbm.data(), jbm.size(), "test"), 0);
        // No palette is loaded, so the size is set by hand to match the three colours of rgb. It
        // is the bound that keeps index 7 from reading past that table.
        info.palettes.palette_size = 3;
        info.transparent_index = c.transparent_index;
        // No average can be -1, so a channel left unwritten would fail the checks.
        int r = -1, g = -1, b = -1;
        EXPECT_EQ(get_average_rgb(rgb, &info, &r, &g, &b), 0) << c.what;
        EXPECT_EQ(r, c.r) << c.what;
        EXPECT_EQ(g, c.g) << c.what;
        EXPECT_EQ(b, c.b) << c.what;
        jbm_info_free(&info);
    }
    // A record that was only initialised has no image, which is an error and not an average of
    // zero.
    jbm_info empty;
    jbm_info_init(&empty);
    vxtest::captured_reports reports;
    int r, g, b;
    EXPECT_EQ(get_average_rgb(rgb, &empty, &r, &g, &b), -1);
    EXPECT_EQ(reports.text(), "get_average_rgb: Error, No Pixels in bitmap !!\n");
}

TEST(JbmInfo, ReplacingAnIndexChangesOnlyThePixelsThatHoldIt) {
    jbm_info info;
    jbm_info_init(&info);
    const jbmtest::bytes jbm = jbmtest::jbm_file(3, 1, {2, 0, 2});
    ASSERT_EQ(jbm_image_from_memory(&info, jbm.data(), jbm.size(), "test"), 0);
    jbm_replace_palette_index(&info, 2, 255);
    const unsigned char expected[] = {7, 0, 3, 0, 1, 0, 0, 0, 255, 0, 255};
    // Eight header bytes and three pixels. The size is asserted first so that the comparison
    // cannot read past the block.
    ASSERT_EQ(info.data_size, 11);
    EXPECT_EQ(std::memcmp(info.data, expected, 11), 0);
    jbm_info_free(&info);
}

}  // namespace
