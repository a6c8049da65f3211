// The bitmap file and preview helpers: the preview's geometry, the colour conversions, and the
// title of a bitmap's file found without regard to case.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/textures/textures_fixture.h"
#include "errors/run_error.h"
#include "textures/texture_helpers.h"

namespace braxel::test {
namespace {

TEST(PreviewPlace, SizesAndCentresTheImageInItsFrame) {
    struct Case {
        int bw, bh;
        double width, height;
        int left, top;
    };
    // A frame of 3000 x 2000 twips: an area of 2700 x 1800 twips, 180 x 120 pixels.
    const Case cases[] = {
        {64, 32, 960, 480, 1020, 795},     // fits: one screen pixel a bitmap pixel
        {512, 256, 2700, 1350, 150, 360},  // wider than the frame's ratio: the area's width
        {256, 512, 900, 1800, 1050, 135},  // taller: the area's height
        {180, 60, 2700, 900, 150, 585},    // as wide as the area: does not fit (strictly greater)
        {179, 60, 2685, 900, 158, 585},    // one pixel narrower fits
    };
    for (const Case &c : cases) {
        auto g = PreviewPlace(3000, 2000, c.bw, c.bh);
        ASSERT_TRUE(g) << c.bw << "x" << c.bh;
        EXPECT_DOUBLE_EQ(g->width, c.width) << c.bw << "x" << c.bh;
        EXPECT_DOUBLE_EQ(g->height, c.height) << c.bw << "x" << c.bh;
        EXPECT_EQ(g->left, c.left) << c.bw << "x" << c.bh;
        EXPECT_EQ(g->top, c.top) << c.bw << "x" << c.bh;
    }
    EXPECT_FALSE(PreviewPlace(3000, 2000, 64, 0));
    EXPECT_FALSE(PreviewPlace(3000, 0, 64, 32));
}

TEST(ColourHelpers, SplitRgbIgnoresTheTopByte) {
    std::array<std::uint8_t, 3> a{}, b{};
    SplitRgb(rgb(255, 0, 255), a);
    SplitRgb(static_cast<std::int32_t>(0x7F000000u | static_cast<std::uint32_t>(rgb(255, 0, 255))), b);
    EXPECT_EQ(a, (std::array<std::uint8_t, 3>{255, 0, 255}));
    EXPECT_EQ(a, b);
}

class HelpersTest : public TexturesTest {};

TEST_F(HelpersTest, PaletteIndexAndColourAnswerEachOther) {
    std::vector<std::int32_t> pal = palette(0);
    std::uint32_t b = load(picture("pal.bmp", pal));
    ASSERT_NE(b, 0u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(BitmapIndexToRgb(i, b), pal[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(RgbToBitmapIndex(pal[static_cast<std::size_t>(i)], b), i) << i;
    }
    // Past the palette: black; outside a byte: overflow.
    EXPECT_EQ(BitmapIndexToRgb(200, b), 0);
    EXPECT_THROW(BitmapIndexToRgb(256, b), RunError);
    EXPECT_THROW(BitmapIndexToRgb(-1, b), RunError);
    EXPECT_EQ(RgbToBitmapIndex(0, 0), -1);  // an invalid bitmap
}

TEST_F(HelpersTest, TheStoredTransparentColourIsNoPaletteIndex) {
    std::vector<std::int32_t> pal = palette(0);
    std::string path = picture("trans.bmp", pal);
    std::uint32_t t = load(path, 2);
    ASSERT_NE(t, 0u);
    // The engine answers the palette size for the stored transparent colour: never index 256.
    int i = RgbToBitmapIndex(pal[2], t);
    EXPECT_TRUE(i == -1 || (i >= 0 && i < tex::bitmap_palette_size(t))) << i;
}

TEST_F(HelpersTest, TheTitleIsTheFileNameAsTheDiskSpellsIt) {
    std::string path = picture("Wall.bmp", palette(1));
    std::uint32_t b = load(path);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(GetBitmapFileName(b), "Wall");
    // Only an upper-case JPEG of the name: found without regard to case.
    std::filesystem::rename(path, pictures.file("WALL.JPG"));
    EXPECT_EQ(GetBitmapFileName(b), "WALL");
    // A hidden file is passed over by the title, not by the picture's lookup.
    std::filesystem::rename(pictures.file("WALL.JPG"), pictures.file(".wall.jpg"));
    EXPECT_THROW(GetBitmapFileName(b), RunError);
    std::filesystem::remove(pictures.file(".wall.jpg"));
    EXPECT_THROW(GetBitmapFileName(b), RunError);
    EXPECT_EQ(BitmapPictureFile(b), "");
}

TEST_F(HelpersTest, ThePreviewShowsThePictureOrSaysTheFileIsGone) {
    std::string path = picture("prev.bmp", palette(2), 8, 4);
    std::uint32_t b = load(path);
    RecordingTextureTabView box;
    ShowBitmapPreview(b, box);
    EXPECT_EQ(box.label, "8 x 4");
    EXPECT_EQ(box.picture.width, 8);
    EXPECT_EQ(box.picture.height, 4);
    // The pixel (1, 0) is palette entry 1.
    std::int32_t p1 = palette(2)[1];
    EXPECT_EQ(box.picture.rgb[3], p1 & 0xFF);
    EXPECT_EQ(box.picture.rgb[4], (p1 >> 8) & 0xFF);
    EXPECT_EQ(box.picture.rgb[5], (p1 >> 16) & 0xFF);
    EXPECT_TRUE(box.image_enabled);
    EXPECT_TRUE(box_texts().empty());
    std::filesystem::remove(path);
    box.label.clear();
    ShowBitmapPreview(b, box, false);
    EXPECT_EQ(box_texts(), std::vector<std::string>{"File not found!"});
    EXPECT_TRUE(box.picture.empty());
    EXPECT_EQ(box.label, "");  // no label given: none written
    EXPECT_TRUE(box.image_enabled);
}

}  // namespace
}  // namespace braxel::test
