// The transparent-colour picker: what it starts from in each mode, picks on known pixels, and
// polygon mode's OK as one undo record.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/textures/textures_fixture.h"
#include "braxel_calls.h"

namespace braxel::test {
namespace {

class PickerTest : public TexturesTest {
protected:
    void SetUp() override {
        g = group("G");
        sub = group("Sub", g);
        path = picture("pick.bmp", palette(1), 4, 4);
        bm = load(path);
        p1 = square(g, 0, 0, 10);
        p2 = square(sub, 20, 0, 10);
        p3 = square(group("Other"), 40, 0, 10);
        for (std::uint32_t p : {p1, p2, p3}) engine::polygon_set_bitmap_fill(p, bm);
        select_polygons(g, {p1});
    }
    int index_of(std::uint32_t p) { return tex::bitmap_transparent_index(engine::polygon_bitmap(p)); }
    std::uint32_t g = 0, sub = 0, p1 = 0, p2 = 0, p3 = 0, bm = 0;
    std::string path;
};

TEST_F(PickerTest, PolygonModeStartsFromThePolygonsIndex) {
    ColourPicker picker(doc);
    ASSERT_TRUE(picker.Load(kPickPolygonMode));
    EXPECT_EQ(picker.Color, 255);  // no index: pure red
    EXPECT_EQ(picker.LabelColour, kButtonFaceColour);
    picker.Close();
    engine::polygon_set_bitmap_fill(p1, load(path, 2));
    ASSERT_TRUE(picker.Load(kPickPolygonMode));
    EXPECT_EQ(picker.Color, palette(1)[2]);
    EXPECT_EQ(picker.LabelColour, palette(1)[2]);
    // A polygon without a bitmap: message 54, closed at once.
    engine::polygon_set_color_fill(p1, 1, 2, 3);
    EXPECT_FALSE(picker.Load(kPickPolygonMode));
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Selected polygon doesn't have a bitmap assigned to it."});
}

TEST_F(PickerTest, APickReadsTheFilesColourExactly) {
    ColourPicker picker(doc);
    ASSERT_TRUE(picker.Load(kPickFrameMode, path, rgb(1, 2, 3)));
    EXPECT_EQ(picker.Color, rgb(1, 2, 3));
    picker.SetPictureDimensions();
    // A 4 x 4 picture drawn at 40 x 40: pixel (x, y) of the file fills a 10 x 10 block.
    picker.Paint(40, 40);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            std::int32_t c = picker.Pick(10 * x + 5, 10 * y + 5);
            std::int32_t want = palette(1)[static_cast<std::size_t>((y * 4 + x) % 4)];
            EXPECT_EQ(c, want) << x << "," << y;
            EXPECT_EQ(RgbToBitmapIndex(c, bm), (y * 4 + x) % 4);
        }
    // Outside the picture: nothing found, the colour stays as the label shows it.
    std::int32_t before = picker.Color;
    EXPECT_EQ(picker.Pick(-1, 5), -1);
    EXPECT_EQ(picker.Pick(40, 5), -1);
    EXPECT_EQ(picker.Color, before);
    EXPECT_EQ(picker.LabelColour, before);
    picker.Close();
    EXPECT_EQ(picker.PictureHandle, 0u);
    EXPECT_EQ(picker.Pick(5, 5), -1);
}

TEST_F(PickerTest, WithoutAPictureFileNothingIsPicked) {
    std::filesystem::remove(path);
    ColourPicker picker(doc);
    ASSERT_TRUE(picker.Load(kPickFrameMode, pictures.file("pick"), rgb(1, 2, 3)));
    EXPECT_EQ(picker.PictureHandle, 0u);
    EXPECT_EQ(picker.LabelColour, kButtonFaceColour);
    picker.Paint(40, 40);
    EXPECT_EQ(picker.Pick(5, 5), -1);
    EXPECT_EQ(picker.Color, rgb(1, 2, 3));
}

TEST_F(PickerTest, TheBoxFitsTheFrameAndIsCentred) {
    ColourPicker picker(doc);
    struct Case {
        double ratio;
        double width, height;
        int left, top;
    };
    // The box's design ratio is 4425 : 2265; the frame 4755 x 2595.
    const Case cases[] = {{1.0, 2595, 2595, 1080, 0}, {4.0, 4755, 1188.75, 0, 703}};
    for (const Case &c : cases) {
        picker.MapAspectRatio = c.ratio;
        picker.SetPictureDimensions();
        EXPECT_DOUBLE_EQ(picker.BoxWidth, c.width) << c.ratio;
        EXPECT_DOUBLE_EQ(picker.BoxHeight, c.height) << c.ratio;
        EXPECT_EQ(picker.BoxLeft, c.left) << c.ratio;
        EXPECT_EQ(picker.BoxTop, c.top) << c.ratio;
    }
}

TEST_F(PickerTest, OkGivesTheIndexToThePolygonOrToEveryPolygonWithItsBitmapInOneRecord) {
    for (bool all : {false, true}) {
        ColourPicker picker(doc);
        ASSERT_TRUE(picker.Load(kPickPolygonMode));
        picker.Color = palette(1)[2];
        picker.Check1 = all;
        picker.SetTransColor();
        UndoRecord top = history().Pop();
        ASSERT_TRUE(top);
        EXPECT_EQ(top->ActionType, kActionChngPolTransIndx);
        EXPECT_EQ(index_of(p1), 2) << all;
        EXPECT_EQ(index_of(p2), all ? 2 : -1) << all;
        EXPECT_EQ(index_of(p3), -1) << all;  // another group keeps its own
        top->object()->Undo();
        EXPECT_EQ(index_of(p1), -1) << all;
        EXPECT_EQ(index_of(p2), -1) << all;
        top->object()->Redo();
        EXPECT_EQ(index_of(p2), all ? 2 : -1) << all;
        top->object()->Undo();
    }
}

TEST_F(PickerTest, AColourOutsideThePaletteIsNoIndex) {
    // A transparent bitmap's stored colour answers the palette size: taken as none, never 256.
    std::uint32_t t = load(path, 3);
    engine::polygon_set_bitmap_fill(p1, t);
    ColourPicker picker(doc);
    ASSERT_TRUE(picker.Load(kPickPolygonMode));
    picker.Color = -1;
    picker.SetTransColor();
    EXPECT_EQ(index_of(p1), -1);
}

// A picture whose sides are no powers of two is drawn at sides that are: the polygon shows a
// resampled copy, in which colours of fine detail may be gone. A grate, 12 x 12 and drawn at 8 x 8:
// the board's green, red dots (more of them than magenta, and gone at 8 x 8) and a magenta corner.
// The copy's indices are those of the picture's file, so that the magenta picked is the colour made
// transparent, the picker opened again shows it, and picked again it stays.
TEST_F(PickerTest, OnAPictureDrawnAtAnotherSizeTheIndexNamesThePickedColour) {
    const std::int32_t magenta = rgb(248, 0, 248), green = rgb(32, 160, 16), red = rgb(248, 0, 0);
    const std::string grate = pictures.file("grate.bmp");
    ASSERT_TRUE(write_bmp8(grate, 12, 12, {green, red, magenta}, [](int x, int y) {
        return y == 0 && x < 6 ? 2 : (x % 3 == 1 && y % 3 == 1) ? 1 : 0;
    }));
    const std::uint32_t drawn = load(grate);
    ASSERT_EQ(engine::bitmap_width(drawn), 8);
    engine::polygon_set_bitmap_fill(p1, drawn);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "picked" : "picked again");
        ColourPicker picker(doc);
        ASSERT_TRUE(picker.Load(kPickPolygonMode));
        if (round == 1) EXPECT_EQ(picker.Color, magenta) << "the picker opens on the transparent colour";
        picker.Color = magenta;
        picker.SetTransColor();
        const std::uint32_t shown = engine::polygon_bitmap(p1);
        const int index = index_of(p1);
        ASSERT_GE(index, 0);
        EXPECT_EQ(BitmapIndexToRgb(index, shown), magenta);
        // What is left undrawn is the magenta corner: the left half of the top row at 8 x 8.
        const unsigned char *texels = engine::bitmap_memory(shown);
        ASSERT_NE(texels, nullptr);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) EXPECT_EQ(texels[8 * y + x] == 255, y == 0 && x < 4) << x << "," << y;
    }
}

TEST_F(PickerTest, TheEditPolygonPanelsButtonOpensThePicker) {
    std::int32_t shown = 0;
    scripted.on_picker = [&](ColourPicker &picker) {
        picker.Color = palette(1)[1];
        picker.SetTransColor();
        shown = picker.Color;
    };
    panel->cmdPoltextureTransparentClr_Click();
    EXPECT_EQ(scripted.pickers, 1);
    EXPECT_EQ(shown, palette(1)[1]);
    EXPECT_EQ(index_of(p1), 1);
    EXPECT_EQ(panel->TransparentColour, palette(1)[1]);
}

}  // namespace
}  // namespace braxel::test
