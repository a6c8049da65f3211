// Backgrounds: names, the panorama's turn with the camera, the rows on the horizon, and the
// exports that pick and delete them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/camera/camera.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "render/background/background.h"
#include "support/bitmap_maker.h"
#include "support/report_capture.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

// Draws backgrounds into a small 16-bit picture and checks both the pixels and the exports that
// name, select, change and delete backgrounds. The bitmap is built so that a texel's value is its
// own column number, with a distinct colour for each column; a pixel read from the picture can
// thus be traced back to the column it came from. The fixture loads a world, makes the bitmap and
// a camera of the picture's size, and ties the draw buffer to a pixel array that the tests read
// directly. A test turns the camera, draws, then looks at the pixels.
constexpr int W = 32, H = 4;  // the bitmap
constexpr int D = 16, P = 12;  // the picture

class Backgrounds : public vxtest::world_test {
protected:
    void SetUp() override {
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        // Palette entry i is a colour of its own; texel (column c, row r) = c.
        std::vector<vxtest::rgb_colour> palette;
        // Red climbs in steps of 8, up to 31 * 8 = 248, so it fits a byte and the colours stay
        // distinct with only five bits of red in a 16-bit pixel.
        for (int i = 0; i < W; ++i) palette.push_back({static_cast<unsigned char>(i * 8), 100, 50});
        std::vector<unsigned char> texels;
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) texels.push_back(static_cast<unsigned char>(c));
        bitmap = vxtest::make_bitmap("SKY", W, H, palette, texels);
        const double location[3] = {0, 0, 0}, direction[3] = {1, 0, 0};
        cam = camera_init("sky camera", D, P, 90, 0, 0, location, direction, 1.0);
        ASSERT_NE(cam, nullptr);
        camera_add_camera(cam, &world_lists.cameras);
        set_current_camera(cam);
        pixels.assign(D * P, 0);
        init_draw_buffer(&picture, 2);
        // The picture draws straight into this vector's memory, so the vector must not be resized
        // while the picture is in use.
        ASSERT_EQ(set_buffer_dimentions_advanced(&picture, D, P, 0, 1, pixels.data()), 0);
    }
    // The bitmap column a picture pixel shows (-1 for the background colour).
    int column_at(int x, int y) const {
        // The search takes the first palette entry of equal colour, so it relies on the colours
        // being distinct and on a background colour that is not among them.
        std::uint16_t p = pixels[y * D + x];
        for (int c = 0; c < W; ++c)
            if (bitmap->image.palettes.levels[8][c] == p) return c;
        return -1;
    }
    // Keeps the view level, which holds the horizon at the middle row, and brings the frustum up
    // to date before anything is drawn.
    void look(double x, double y) {
        const double direction[3] = {x, y, 0};
        camera_set_direction(cam, direction);
        camera_update_frustum(cam);
    }

    bitmap_texture *bitmap = nullptr;
    camera *cam = nullptr;
    std::vector<std::uint16_t> pixels;
    draw_buffer picture;
};

TEST_F(Backgrounds, TakenNamesGetTheNextFreeNumber) {
    vornix_handle bm = bitmap->handle;
    vornix_handle a = VORNIX_background_create("sky", bm);
    vornix_handle b = VORNIX_background_create("sky", bm);
    // A name that already ends in a number has that number counted up: sky_2 is taken, so the
    // result is sky_3 and not sky_2_2.
    vornix_handle c = VORNIX_background_create("sky_2", bm);
    EXPECT_STREQ(VORNIX_background_get_name(a), "sky");
    EXPECT_STREQ(VORNIX_background_get_name(b), "sky_2");
    EXPECT_STREQ(VORNIX_background_get_name(c), "sky_3");
    // Long names must come through whole, with room for the suffix: the second one is 3002
    // characters.
    const std::string long_name(3000, 'x');
    VORNIX_background_create(long_name.c_str(), bm);
    vornix_handle d = VORNIX_background_create(long_name.c_str(), bm);
    EXPECT_EQ(VORNIX_background_get_name(d), long_name + "_2");
    EXPECT_EQ(VORNIX_background_get_handle("sky_2"), b);
    // Lookup by name is case-sensitive, and an unknown name gives 0.
    EXPECT_EQ(VORNIX_background_get_handle("SKY_2"), 0u);
}

TEST_F(Backgrounds, ThePanoramaTurnsWithTheHeading) {
    // A full turn spans 2 * W = 64 columns, the bitmap followed by its mirror image, so each
    // quarter turn adds 16. Turning toward -y is the direction in which the offset grows.
    struct { double x, y; int offset; } headings[] = {{1, 0, 0}, {0, -1, W / 2}, {-1, 0, W}, {0, 1, 3 * W / 2}};
    for (auto h : headings) {
        look(h.x, h.y);
        EXPECT_EQ(get_panorama_offset(cam, W), h.offset) << h.x << "," << h.y;
    }
}

TEST_F(Backgrounds, TheBitmapStandsOnTheHorizonAndItsMirrorFacesBack) {
    background *sky = background_create(&world_lists.backgrounds, "sky", bitmap);
    look(1, 0);
    ASSERT_EQ(draw_background(sky, &picture, 0x1234, cam), 0);
    // The horizon of a far line at height 0 is the picture's middle row: the bitmap's lowest row
    // lands there, its four rows above it.
    for (int y = 0; y < P; ++y) {
        // With P = 12 and H = 4 these are rows 3 to 6; the rest must hold the background colour
        // passed to the draw.
        bool sky_row = y >= P / 2 - H + 1 && y <= P / 2;
        EXPECT_EQ(column_at(0, y) != -1, sky_row) << "row " << y;
        if (!sky_row) { EXPECT_EQ(pixels[y * D], 0x1234) << "row " << y; }
    }
    const int row = P / 2;
    for (int x = 0; x < D; ++x) EXPECT_EQ(column_at(x, row), x);
    look(-1, 0);
    ASSERT_EQ(draw_background(sky, &picture, 0x1234, cam), 0);
    // At offset 32 the view starts in the mirrored half, so the columns run from 31 down to 16.
    for (int x = 0; x < D; ++x) EXPECT_EQ(column_at(x, row), W - 1 - x);
}

TEST_F(Backgrounds, UseAndDeleteKeepTheCurrentBackgroundValid) {
    vornix_handle a = VORNIX_background_create("a", bitmap->handle);
    VORNIX_background_use(a);
    EXPECT_EQ(VORNIX_background_get_current_background(), a);
    VORNIX_background_use(0);
    EXPECT_EQ(VORNIX_background_get_current_background(), 0u);
    VORNIX_background_use(a);
    // Deleting the background in use also clears the current one, so no later draw can reach a
    // freed background.
    EXPECT_EQ(VORNIX_background_delete(a), 0);
    EXPECT_EQ(VORNIX_background_get_current_background(), 0u);
    EXPECT_EQ(VORNIX_background_delete(a), -1);  // gone
    // A background that is not in the world's list is not freed.
    background *loose = background_create(&world_lists.backgrounds, "loose", bitmap);
    // Taking it off the list frees nothing: its handle is still read below, and the test then owns
    // it and must free it itself.
    background_remove_from_list(&world_lists.backgrounds, loose);
    EXPECT_EQ(VORNIX_background_delete(loose->handle), -1);
    free_background(loose);
    EXPECT_EQ(VORNIX_background_delete_all(), 0);
    EXPECT_EQ(VORNIX_background_get_first_background(), 0u);
}

TEST_F(Backgrounds, SettersStoreAndBadHandlesGiveTheFailureValues) {
    const vornix_handle a = VORNIX_background_create("a", bitmap->handle);
    const vornix_handle b = VORNIX_background_create("b", bitmap->handle);
    // Return values differ between the setters: the name and bitmap setters give 1 for success and
    // 0 for failure, while the intensity setters give 0 and -1.
    EXPECT_EQ(VORNIX_background_set_name(a, "b"), 1);  // names are not made unique here
    EXPECT_STREQ(VORNIX_background_get_name(a), "b");
    EXPECT_EQ(VORNIX_background_set_name(a, nullptr), 0);
    EXPECT_STREQ(VORNIX_background_get_name(a), "b");

    EXPECT_EQ(VORNIX_background_get_bitmap(a), bitmap->handle);
    EXPECT_STREQ(VORNIX_background_get_bitmap_name(a), bitmap_texture_get_name(bitmap));
    std::vector<vxtest::rgb_colour> palette(2, {1, 2, 3});
    // A second bitmap with a name of its own shows that the handle and the name reported both
    // follow the change.
    bitmap_texture *cloud = vxtest::make_bitmap("CLOUD", 2, 2, palette, {0, 1, 1, 0});
    EXPECT_EQ(VORNIX_background_set_bitmap(a, cloud->handle), 1);
    EXPECT_EQ(VORNIX_background_get_bitmap(a), cloud->handle);
    EXPECT_STREQ(VORNIX_background_get_bitmap_name(a), bitmap_texture_get_name(cloud));
    // The handle is a live one but belongs to a background; the kind is checked, and a refused
    // change leaves the old bitmap in place.
    EXPECT_EQ(VORNIX_background_set_bitmap(a, b), 0);  // not a bitmap
    EXPECT_EQ(VORNIX_background_get_bitmap(a), cloud->handle);

    EXPECT_DOUBLE_EQ(VORNIX_background_get_bottom_intensity(a), 100.0);
    EXPECT_DOUBLE_EQ(VORNIX_background_get_intensity_step(a), 0.0);
    EXPECT_EQ(VORNIX_background_set_bottom_intensity(a, 40.0), 0);
    EXPECT_EQ(VORNIX_background_set_intensity_step(a, 2.5), 0);
    EXPECT_DOUBLE_EQ(VORNIX_background_get_bottom_intensity(a), 40.0);
    EXPECT_DOUBLE_EQ(VORNIX_background_get_intensity_step(a), 2.5);

    EXPECT_EQ(VORNIX_background_get_save_flag(a), 1);
    EXPECT_EQ(VORNIX_background_set_save_flag(a, 0), 0);
    EXPECT_EQ(VORNIX_background_get_save_flag(a), 0);
    // A flag other than 0 or 1 raises a message box, and the box's answer is what comes back; the
    // stored flag keeps its value.
    EXPECT_EQ(VORNIX_background_set_save_flag(a, 7), vxp::box_ok);
    EXPECT_EQ(VORNIX_background_get_save_flag(a), 0);
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().back().text, "VORNIX_background_set_save_flag: yes_no_flag is not YES and not NO\n");

    // A bitmap handle is not a background: every export gives its failure value.
    const vornix_handle bad = bitmap->handle;
    EXPECT_EQ(VORNIX_background_set_name(bad, "x"), 0);
    EXPECT_EQ(VORNIX_background_get_bitmap(bad), 0u);
    EXPECT_EQ(VORNIX_background_set_bitmap(bad, bitmap->handle), 0);
    EXPECT_EQ(VORNIX_background_get_bitmap_name(bad), nullptr);
    EXPECT_EQ(VORNIX_background_set_bottom_intensity(bad, 1.0), -1);
    EXPECT_EQ(VORNIX_background_set_intensity_step(bad, 1.0), -1);
    EXPECT_DOUBLE_EQ(VORNIX_background_get_bottom_intensity(bad), 0.0);
    EXPECT_DOUBLE_EQ(VORNIX_background_get_intensity_step(bad), 0.0);
    // For the save flag a bad handle gives 0, which is also what a successful set returns, so the
    // result alone does not tell the two apart.
    EXPECT_EQ(VORNIX_background_set_save_flag(bad, 1), 0);
    EXPECT_EQ(VORNIX_background_get_save_flag(bad), 0);
}

TEST_F(Backgrounds, BitmapsShownByABackgroundAreCountedAndKept) {
    std::vector<vxtest::rgb_colour> palette(2, {1, 2, 3});
    bitmap_texture *unused = vxtest::make_bitmap("UNUSED", 2, 2, palette, {0, 1, 1, 0});
    ASSERT_NE(unused, nullptr);
    const vornix_handle a = VORNIX_background_create("a", bitmap->handle);
    VORNIX_background_create("b", bitmap->handle);
    EXPECT_EQ(bitmap_count_backgrounds_using(bitmap), 2);
    EXPECT_EQ(bitmap_count_backgrounds_using(unused), 0);
    // Use by a background is enough to keep a bitmap loaded. The pointer to the unused one must
    // not be followed after this call.
    EXPECT_EQ(unload_unused_bitmaps(&shared_tables.bitmaps), 1) << "only the unused bitmap goes";
    EXPECT_EQ(VORNIX_background_get_bitmap(a), bitmap->handle);
    // Deleting the bitmap leaves the backgrounds without a picture, not with a dangling one.
    ASSERT_EQ(bitmap_texture_delete(&shared_tables.bitmaps, bitmap), 0);
    // The fixture's pointer is cleared because the texture is gone; column_at reads through it and
    // cannot be used from here on.
    bitmap = nullptr;
    EXPECT_EQ(VORNIX_background_get_bitmap(a), 0u);
    VORNIX_background_use(a);
    // The draw reports failure but has already laid down the background colour: the pixels started
    // at 0, so the 7 read below comes from this call.
    EXPECT_EQ(draw_background(world_lists.current_background, &picture, 7, cam), -1);
    EXPECT_EQ(pixels[0], 7) << "the picture keeps the background colour";
}

}  // namespace
