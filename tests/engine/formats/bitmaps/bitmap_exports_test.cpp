// The bitmap exports: palette colours at 16-bit precision, the transparent colour, loading without a
// world, resampling and the failure values of a failed handle check.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "life/engine_life.h"
#include "life/world_load.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "core/colour/pixel16.h"
#include "support/bitmap_maker.h"
#include "support/report_capture.h"
#include "support/world_fixture.h"
#include "vxplatform/clock.h"
#include "vornix.h"

namespace {

using vxtest::rgb_colour;

// Exercises the exported bitmap calls on small bitmaps built in memory, and on one BMP file loaded
// from disk. The fixture loads an empty world before each of its tests, while the last test closes
// the world to see a load bring one up by itself. Much of the checking turns on a bitmap having
// two sets of colours: the palette as drawn, at 16-bit precision, and the exact RGB values kept
// beside it. Transparency adds a third source, a stored colour used when the transparent index
// lies past the palette.
class BitmapExports : public vxtest::world_test {
protected:
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }
};

// Colours that 5-6-5 keeps exactly: multiples of 8 (red, blue) and 4 (green) with the low bits copied.
rgb_colour exact(int r, int g, int b) {
    int er, eg, eb;
    // The trip to a 16-bit pixel and back drops whatever that format cannot hold, so tests compare
    // against the returned values and not against r, g and b as passed in.
    convert_pixel16_to_rgb(convert_rgb_to_pixel16(r, g, b), &er, &eg, &eb);
    return {static_cast<unsigned char>(er), static_cast<unsigned char>(eg), static_cast<unsigned char>(eb)};
}

TEST_F(BitmapExports, IndexToRgbGivesTheDrawnColourAndZerosPastThePalette) {
    const rgb_colour red = exact(255, 0, 0), grey = exact(128, 128, 128);
    const vornix_handle h = vxtest::make_bitmap("PAL", 2, 1, {red, grey}, {0, 1})->handle;
    // Starting at 9 shows that the failing call below really writes zeros and does not just leave
    // the outputs alone.
    unsigned char r = 9, g = 9, b = 9;
    EXPECT_EQ(VORNIX_bitmap_index_to_rgb(h, 1, &r, &g, &b), 0);
    EXPECT_EQ(r, grey.r);
    EXPECT_EQ(g, grey.g);
    EXPECT_EQ(VORNIX_bitmap_index_to_rgb(h, 2, &r, &g, &b), -1);
    EXPECT_EQ(r + g + b, 0);
    EXPECT_EQ(VORNIX_bitmap_index_to_rgb(h, 256 + 1, &r, &g, &b), 0);  // the low byte: index 1
    EXPECT_EQ(VORNIX_bitmap_get_palette_size(h), 2);
    // The exported palette holds 16-bit pixels, so red is converted before the comparison.
    EXPECT_EQ(VORNIX_bitmap_get_palette(h)[0], convert_rgb_to_pixel16(red.r, red.g, red.b));
    EXPECT_EQ(VORNIX_bitmap_get_memory(h)[1], 1);
}

TEST_F(BitmapExports, NearestIndexPrefersTheLowerAndGivesThePaletteSizeForTheTransparentColour) {
    const rgb_colour a = exact(100, 100, 100), b = exact(120, 100, 100);
    const vornix_handle opaque = vxtest::make_bitmap("OPAQUE", 2, 1, {a, b}, {0, 1})->handle;
    // Transparent colour (3, 3, 3) exactly at index 0, whose entry is drawn at 16-bit precision (0, 0, 0).
    const vornix_handle see_through = vxtest::make_bitmap("SEE", 2, 1, {{3, 3, 3}, a}, {255, 1}, 0)->handle;
    // A resampled bitmap: three entries, the transparent index 7 past them, the colour (60, 61, 62)
    // kept exactly beside the palette.
    bitmap_texture *resampled = vxtest::make_bitmap("RESAMPLED", 3, 1, {a, b, exact(200, 0, 0)}, {0, 1, 2}, 7);
    // With index 7 past three entries, no palette entry can supply the transparent colour, so it
    // has to come from these fields.
    resampled->image.transparent_rgb[0] = 60;
    resampled->image.transparent_rgb[1] = 61;
    resampled->image.transparent_rgb[2] = 62;
    resampled->image.transparent_slot = 0;
    const rgb_colour key = exact(0, 252, 0);
    const vornix_handle keyed = vxtest::make_bitmap("KEYED", 2, 1, {a, key}, {0, 255}, 1)->handle;
    // For a transparent match the expected index is the palette size, 2 for see_through and 3 for
    // resampled, one past the last entry. For example (2, 2, 3) is at squared distance 2 from the
    // exact (3, 3, 3) but 17 from the drawn (0, 0, 0), so it gives 2. The transparent colour must
    // be strictly nearer to win: keyed's colour equals its own entry, and the tie gives index 1.
    struct {
        const char *what;
        vornix_handle bitmap;
        int r, g, b, index;
    } cases[] = {
        {"an entry", opaque, a.r, a.g, a.b, 0},
        {"the other entry", opaque, b.r, b.g, b.b, 1},
        {"half way: the lower index", opaque, (a.r + b.r) / 2, 100, 100, 0},
        // Without a transparent index the stored colour (black) is not weighed.
        {"black without a transparent index", opaque, 0, 0, 0, 0},
        {"the exact transparent colour", see_through, 3, 3, 3, 2},
        {"nearer the transparent colour than its drawn entry", see_through, 2, 2, 3, 2},
        {"the drawn transparent entry itself", see_through, 0, 0, 0, 0},
        {"a transparent colour that 5-6-5 keeps: its entry is as near", keyed, key.r, key.g, key.b, 1},
        {"an opaque entry of a transparent bitmap", see_through, a.r, a.g, a.b, 1},
        {"the transparent colour of a resampled bitmap", resampled->handle, 60, 61, 62, 3},
        {"near it", resampled->handle, 64, 64, 64, 3},
        {"an entry of a resampled bitmap", resampled->handle, b.r, b.g, b.b, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VORNIX_bitmap_rgb_color_to_index(c.bitmap, c.r, c.g, c.b), c.index) << c.what;
}

TEST_F(BitmapExports, TransparentRgbComesFromThePaletteOrTheStoredColour) {
    const vornix_handle none = vxtest::make_plain_bitmap("NONE")->handle;
    int r = 7, g = 7, b = 7;
    // Without transparency the call fails and leaves the outputs as they were, unlike
    // VORNIX_bitmap_index_to_rgb, which zeroes them.
    EXPECT_EQ(VORNIX_bitmap_get_transparent_rgb(none, &r, &g, &b), -1);
    EXPECT_EQ(r, 7);
    const rgb_colour key = exact(0, 252, 0);
    const vornix_handle keyed = vxtest::make_bitmap("KEYED", 2, 1, {exact(8, 8, 8), key}, {0, 255}, 1)->handle;
    EXPECT_EQ(VORNIX_bitmap_get_transparent_rgb(keyed, &r, &g, &b), 0);
    EXPECT_EQ(g, key.g);
    // A transparent index past the palette (a resampled bitmap keeps only the colours in use).
    bitmap_texture *past = vxtest::make_bitmap("PAST", 1, 1, {exact(8, 8, 8)}, {0}, 9);
    // Index 9 is past the single entry, so the colour expected below is this stored one and not
    // the palette's (8, 8, 8).
    past->image.transparent_rgb[0] = 11;
    past->image.transparent_rgb[1] = 22;
    past->image.transparent_rgb[2] = 33;
    EXPECT_EQ(VORNIX_bitmap_get_transparent_rgb(past->handle, &r, &g, &b), 0);
    EXPECT_EQ(r, 11);
    EXPECT_EQ(b, 33);
}

TEST_F(BitmapExports, SetPaletteColorChangesTheDrawnColourOnly) {
    bitmap_texture *t = vxtest::make_bitmap("RECOLOUR", 1, 1, {exact(40, 40, 40)}, {0});
    const rgb_colour now = exact(200, 16, 96);
    EXPECT_EQ(VORNIX_bitmap_set_palette_color(t->handle, 0, now.r, now.g, now.b), 0);
    unsigned char r, g, b;
    // Reading through the index shows the new drawn colour, while the kept RGB palette checked
    // below still has the old one.
    VORNIX_bitmap_index_to_rgb(t->handle, 0, &r, &g, &b);
    EXPECT_EQ(r, now.r);
    EXPECT_EQ(b, now.b);
    EXPECT_EQ(t->image.palettes.rgb_palette[0], 40);  // what resampling and merging read
    // The palette has one entry, so index 1 is already out of range.
    EXPECT_EQ(VORNIX_bitmap_set_palette_color(t->handle, 1, 0, 0, 0), -1);
}

TEST_F(BitmapExports, FailedChecksGiveTheFailureValues) {
    vxtest::report_capture reports;
    int r, g, b;
    unsigned char cr, cg, cb;
    // Handle 0 fails the check in each call. The failure value depends on the export: null for
    // pointers, 0 for new handles and for width, and -1 for most status or index results.
    EXPECT_EQ(VORNIX_bitmap_unload(0), -1);
    EXPECT_EQ(VORNIX_bitmap_get_name(0), nullptr);
    EXPECT_EQ(VORNIX_bitmap_get_width(0), 0);
    EXPECT_EQ(VORNIX_bitmap_get_memory(0), nullptr);
    EXPECT_EQ(VORNIX_bitmap_get_transparent_index(0), -1);
    EXPECT_EQ(VORNIX_bitmap_get_transparent_rgb(0, &r, &g, &b), -1);
    EXPECT_EQ(VORNIX_bitmap_rgb_color_to_index(0, 1, 2, 3), -1);
    EXPECT_EQ(VORNIX_bitmap_index_to_rgb(0, 0, &cr, &cg, &cb), -1);
    EXPECT_EQ(VORNIX_bitmap_resample(0, 4, 4), 0u);
    // Save reports failure as 0, where unload gives -1, so a caller cannot test both the same way.
    EXPECT_EQ(VORNIX_bitmap_save(0, "x.bmp"), 0);
    EXPECT_EQ(VORNIX_bitmap_merge(0, 0, 1, 1, 1, 0), 0u);
    EXPECT_EQ(VORNIX_bitmap_get_handle(nullptr, -1), 0u);
    EXPECT_EQ(VORNIX_bitmap_load(nullptr, -1), 0u);
    // Thirteen calls were made above and thirteen boxes are expected, so merge must not add a
    // second one for its second bad handle.
    EXPECT_EQ(boxes.boxes().size(), 13u);
}

TEST_F(BitmapExports, ResampleRefusesAbsurdSizes) {
    const vornix_handle h = vxtest::make_plain_bitmap("SRC", 8, 8, 0)->handle;
    const vornix_handle small = VORNIX_bitmap_resample(h, 3, 5);
    ASSERT_NE(small, 0u);
    EXPECT_EQ(VORNIX_bitmap_get_width(small), 3);
    EXPECT_STREQ(VORNIX_bitmap_get_name(small), "SRC");
    // The source was made with transparent index 0, and the resampled copy has to keep it along
    // with the name.
    EXPECT_EQ(VORNIX_bitmap_get_transparent_index(small), 0);
    vxtest::report_capture reports;
    // A zero width, a negative height and a width of 65536 each give handle 0.
    for (auto size : {std::pair{0, 4}, {4, -1}, {65536, 4}}) EXPECT_EQ(VORNIX_bitmap_resample(h, size.first, size.second), 0u);
}

TEST(BitmapLoad, LoadsTheEmptyEditorWorldFirst) {
    // This test stays off the BitmapExports fixture, whose SetUp would already have loaded a
    // world, and so sets up its own log folder, box recorder and clock.
    vxtest::log_home home;
    vxp::box_recorder boxes;
    vxp::fake_clock clock;
    // Any world left open has to go first, or the load below would not need to bring one up.
    engine_close_world(1);
    ASSERT_TRUE(vxtest::write_plain_bmp(home.file("first.bmp"), 16, 16));
    const vornix_handle h = VORNIX_bitmap_load(home.file("first.bmp").c_str(), -1);
    EXPECT_NE(h, 0u);
    // Editor mode being on shows that the bitmap load started the empty editor world.
    EXPECT_EQ(VORNIX_engine_is_editor_mode(), 1);
    // The same name in capitals and without its extension finds the bitmap already loaded and
    // returns its handle.
    EXPECT_EQ(VORNIX_bitmap_load(home.file("FIRST").c_str(), -1), h);
    VORNIX_engine_close();
}

}  // namespace
