// What polygons are filled with, the bitmap re-laid in light-map coordinates, fog colours, the
// bitmaps a new world keeps, and bad files that must leave the table as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/colour/pixel16.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "support/bitmap_maker.h"
#include "support/polygon_maker.h"
#include "support/report_capture.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

using vxtest::rgb_colour;

// Checks how a polygon takes its fill and how the shared table of bitmaps reacts to fog, world
// loads and refused files. SetUp makes a new world before the body of a test, and a failed load
// ends that test at once. The support makers put their bitmaps into shared_tables.bitmaps, and the
// tests then read the polygon, the palettes and the table directly. square() supplies a polygon
// that belongs to the world, and colour_at() compares bitmaps by colour, since two palettes may
// number the same colour differently.
class BitmapFills : public vxtest::world_test {
protected:
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }

    polygon *square() {
        polygon *p = vxtest::make_polygon("sq", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, p);
        return p;
    }

    static const unsigned char *colour_at(const bitmap_texture *t, int x, int y) {
        // Pixels lie row by row, one palette index each, and an index covers three palette bytes:
        // index 2 starts at byte 6. Use it for opaque pixels only, because the mark 255 of a
        // transparent pixel is not a palette entry.
        const int index = bitmap_texture_get_pixels(t)[y * t->image.width + x];
        return t->image.palettes.rgb_palette + 3 * index;
    }
};

TEST_F(BitmapFills, ColourAndBitmapFillsSetTheDrawType) {
    polygon *p = square();
    // The last argument is the transparent index. It is what the fill must copy to the polygon and
    // what makes the draw type the transparent one.
    bitmap_texture *keyed = vxtest::make_plain_bitmap("KEYED", 4, 4, 3);
    polygon_set_bitmap_fill(p, keyed);
    EXPECT_EQ(p->bitmap, keyed);
    EXPECT_EQ(p->transparent_index, 3);
    EXPECT_EQ(p->draw_type, DRAW_TYPE_TRANSPARENT_BITMAP);
    EXPECT_STREQ(p->bitmap_name, "KEYED");
    polygon_set_bitmap_fill(p, nullptr);  // nothing happens
    EXPECT_EQ(p->bitmap, keyed);

    polygon_set_color_fill(p, 10, 20, 30);
    // A colour fill has to undo the bitmap fill completely: pointer and name both go, and the draw
    // type no longer asks for a bitmap.
    EXPECT_EQ(p->bitmap, nullptr);
    EXPECT_EQ(p->bitmap_name, nullptr);
    EXPECT_EQ(p->draw_type, DRAW_TYPE_COLOUR_FILL);
    EXPECT_EQ(p->rgb[1], 20);
    polygon_set_color_fill(p, -1, 99, 99);  // the colour stays
    EXPECT_EQ(p->rgb[1], 20);

    // Made without a transparent index, so the draw type is chosen afresh from the new bitmap and
    // does not stay at the earlier transparent one.
    polygon_set_bitmap_fill(p, vxtest::make_plain_bitmap("OPAQUE"));
    EXPECT_EQ(p->draw_type, DRAW_TYPE_BITMAP);
}

// A polygon given a bitmap takes the bitmap's average colour, as a load of the world gives it: a
// save writes the colour the world opened again keeps.
TEST_F(BitmapFills, ABitmapFillGivesThePolygonTheBitmapsAverageColour) {
    polygon *p = square();
    // A different colour comes first, so the average found below can only have come from the
    // bitmap fill.
    polygon_set_color_fill(p, 10, 20, 30);
    bitmap_texture *t = vxtest::make_plain_bitmap("STONE");
    const unsigned char average[3] = {72, 136, 200};
    std::memcpy(t->image.palettes.average_rgb, average, 3);
    polygon_set_bitmap_fill(p, t);
    EXPECT_EQ(p->rgb[0], 72);
    EXPECT_EQ(p->rgb[1], 136);
    EXPECT_EQ(p->rgb[2], 200);
    // The 16-bit form must follow the three channels. The cast compares just the low 16 bits,
    // whatever the width or sign of the field.
    EXPECT_EQ(static_cast<std::uint16_t>(p->pixel), convert_rgb_to_pixel16(72, 136, 200));
}

TEST_F(BitmapFills, LightMapBitmapIsLaidInTheOtherCoordinates) {
    polygon *p = square();
    // The first bitmap runs along x and y; the second coordinates swap the axes.
    for (point *q = p->points; q; q = q->next) {
        q->u = q->x;
        q->v = q->y;
        q->u2 = q->y;
        q->v2 = q->x;
    }
    // Pixels are given row by row: red and green in row 0, blue and yellow in row 1.
    bitmap_texture *source =
        vxtest::make_bitmap("SRC", 2, 2, {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {250, 250, 0}}, {0, 1, 2, 3});
    polygon_set_bitmap_fill(p, source);
    bitmap_texture *laid = polygon_create_bitmap_to_match_lightmap_coords(p, 2, 2, 1);
    ASSERT_NE(laid, nullptr);
    EXPECT_EQ(laid->image.width, 2);
    // With the axes swapped, pixel (x, y) of the new bitmap shows pixel (y, x) of the source: (1,
    // 0) takes source (0, 1), which is index 2, blue. Colours are compared, not indices.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(std::memcmp(colour_at(laid, x, y), colour_at(source, y, x), 3), 0) << x << "," << y;

    // With u2 at 0 everywhere the second coordinates shrink to a line, so no mapping back to the
    // polygon exists; the call must report this and return null.
    for (point *q = p->points; q; q = q->next) q->u2 = 0;  // no second frame to lay it in
    vxtest::report_capture reports;
    EXPECT_EQ(polygon_create_bitmap_to_match_lightmap_coords(p, 2, 2, 1), nullptr);
    EXPECT_NE(reports.text().find("internal error1"), std::string::npos);
}

TEST_F(BitmapFills, PalettesFollowTheAtmosphereColour) {
    bitmap_texture *t = vxtest::make_plain_bitmap("FOGGY");
    render_settings.atmosphere_rgb[0] = 0;
    render_settings.atmosphere_rgb[1] = 0;
    render_settings.atmosphere_rgb[2] = 0;
    // Read before the update, while the palettes are still shaded for the earlier fog colour; the
    // comparison below needs this old value.
    const std::uint16_t darkest = t->image.palettes.levels[31][0];
    EXPECT_EQ(update_bitmaps_to_atmosphere_color(), 1);
    EXPECT_EQ(t->image.palettes.fog_rgb[2], 0);
    EXPECT_NE(t->image.palettes.levels[31][0], darkest);
    // The atmosphere colour has not changed since the last call, so there is nothing to rebuild
    // and the result is 0.
    EXPECT_EQ(update_bitmaps_to_atmosphere_color(), 0);
    EXPECT_EQ(change_all_bitmaps_palettes(255, 255, 255), 1);
    EXPECT_EQ(t->image.palettes.fog_rgb[0], 255);
}

TEST_F(BitmapFills, ANewWorldDropsTheBitmapsNothingUses) {
    vxtest::make_plain_bitmap("LEFTOVER");
    EXPECT_EQ(bitmaps_table_count(shared_tables.bitmaps), 1);
    // The second load starts another new world. No polygon uses LEFTOVER, so the table ends up
    // empty and the first handle is 0.
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    EXPECT_EQ(shared_tables.bitmaps, nullptr);
    EXPECT_EQ(VORNIX_bitmap_get_first_bitmap(), 0u);
}

TEST_F(BitmapFills, BadFilesGiveNothingAndLeaveTheTableAsItWas) {
    ASSERT_TRUE(vxtest::write_plain_bmp(home.file("good.bmp"), 8, 8));
    const std::string good = vxtest::read_file(home.file("good.bmp"));
    // The explicit length keeps the zero bytes; without it the string would end after its first
    // byte.
    const std::string jbm_header("\x07\x00\xff\xff\xff\xff\x00\x00", 8);
    struct {
        const char *name;
        std::string bytes;
    } files[] = {
        {"truncated.bmp", good.substr(0, 60)},
        {"garbage.bmp", "not a picture at all"},
        {"garbage.jpg", std::string("\xff\xd8\xff\xe0 broken", 11)},
        {"huge.jbm", jbm_header + "xx"},
        {"empty.bmp", ""},
    };
    // One good bitmap is in the table beforehand, so a failed load that adds, removes or reorders
    // entries shows in the count or in the first handle.
    vornix_handle kept = vxtest::make_plain_bitmap("KEPT")->handle;
    for (const auto &f : files) {
        // Opening for writing creates the file even when there are no bytes to write, so empty.bmp
        // is refused for its content and not for being absent.
        std::FILE *out = std::fopen(home.file(f.name).c_str(), "wb");
        std::fwrite(f.bytes.data(), 1, f.bytes.size(), out);
        std::fclose(out);
        vxtest::report_capture reports;
        EXPECT_EQ(bitmap_texture_create(&shared_tables.bitmaps, home.file(f.name).c_str(), -1), nullptr) << f.name;
        EXPECT_NE(reports.text(), "") << f.name;
        EXPECT_EQ(bitmaps_table_count(shared_tables.bitmaps), 1) << f.name;
        EXPECT_EQ(VORNIX_bitmap_get_first_bitmap(), kept);
    }
    vxtest::report_capture reports;
    // 256 and -2 lie just outside the transparent indices in use, which run from -1 for none up to
    // 255.
    EXPECT_EQ(bitmap_texture_create(&shared_tables.bitmaps, home.file("good").c_str(), 256), nullptr);
    EXPECT_EQ(bitmap_texture_create(&shared_tables.bitmaps, home.file("good").c_str(), -2), nullptr);
    EXPECT_EQ(bitmaps_table_count(shared_tables.bitmaps), 1);
}

}  // namespace
