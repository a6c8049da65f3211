// Frames drawn by the card on the software device, against the software renderer's picture of the
// same scene, and what else leaves the card: texts, the back buffer through the DC exports, the sky.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/camera/camera.h"
#include "core/polygons/glass_types.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "render/background/background.h"
#include "render/rendering_manager.h"
#include "services/card/card3d.h"
#include "services/card/card_frame.h"
#include "services/card/card_turbo.h"
#include "core/frame/handle_table.h"
#include "support/bitmap_maker.h"
#include "support/card_window.h"
#include "support/report_capture.h"
#include "support/floor_scene.h"
#include "support/window_picture.h"
#include "support/world_fixture.h"
#include "vornix.h"
#include "vxplatform/gdi.h"
#include "vxplatform/windows.h"

namespace {

// Small enough to compare whole pictures: W * H is 3072 pixels, the base of the percentages below.
constexpr int W = 64, H = 48;

struct channels {
    int r, g, b;
};
// Splits a 16-bit pixel into 5 bits of red, 6 of green and 5 of blue: 0xF800 becomes {31, 0, 0}.
channels split(std::uint16_t p) { return {p >> 11, (p >> 5) & 63, p & 31}; }
// The tolerance is one step of each channel's own scale, which absorbs rounding differences
// between two renderers but not a wrong texel.
bool within_one(std::uint16_t a, std::uint16_t b) {
    const channels x = split(a), y = split(b);
    return std::abs(x.r - y.r) <= 1 && std::abs(x.g - y.g) <= 1 && std::abs(x.b - y.b) <= 1;
}

class CardFrame : public vxtest::world_test {
protected:
    // The environment is set before any test turns the card on. The card itself stays off here, so
    // a test can first take a software picture of the same scene.
    void SetUp() override {
        setenv("LP_NUM_THREADS", "1", 1);
        setenv("VORNIX_CARD_LIBRARY", VX_CARD_LIBRARY, 1);
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        reset_rendering_manager();
        std::vector<vxtest::rgb_colour> palette = {{230, 40, 40}, {40, 200, 40}, {40, 40, 230}, {240, 240, 240}};
        std::vector<unsigned char> texels;
        // Four quadrants of 4 x 4 texels, one for each palette entry: row 5, column 2 gives 5 / 4
        // * 2 + 2 / 4 = 2, the blue one. Large flat areas keep small sampling differences down to
        // the edges.
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) texels.push_back(static_cast<unsigned char>(r / 4 * 2 + c / 4));
        bitmap = vxtest::make_bitmap("FLOOR", 8, 8, palette, texels);
        std::vector<vxtest::gl_vertex> triangles;
        // The floor is 8 by 8, so 64 polygons; the vertex counts in the buffer tests rest on that
        // number.
        vxtest::add_floor(8, bitmap, &triangles);
        window = vxtest::bind_card_window(W, H);
        cam = world_lists.cameras;
        vxtest::aim_camera(cam, {12.5, 4, 4}, {-8.5, 0, -4});
    }
    // The card is closed while its window still exists, and the world is taken down last.
    void TearDown() override {
        card3d_close();
        reset_rendering_manager();
        vxp::destroy_window(window);
        unsetenv("VORNIX_CARD_LIBRARY");
        world_test::TearDown();
    }
    // The drawing call is the same whether the card is on or off, so one helper yields both the
    // software and the card picture.
    std::vector<std::uint16_t> picture() {
        // The pictures compare the world alone: the start's banner is over.
        card3d.frames_since_start = card3d_banner_frames;
        render_frame(window, cam);
        return vxtest::window_picture(window, W, H);
    }
    int agreeing(const std::vector<std::uint16_t> &a, const std::vector<std::uint16_t> &b) {
        int same = 0;
        for (int i = 0; i < W * H; ++i) same += within_one(a[i], b[i]);
        return same;
    }

    // `cam` is the head of the world's camera list and belongs to the world, so the fixture does
    // not free it.
    bitmap_texture *bitmap = nullptr;
    vxp::window_id window = 0;
    camera *cam = nullptr;
};

// The software picture has to be taken first, because once the card is in use the same call draws
// through it.
TEST_F(CardFrame, TheCardDrawsTheSoftwarePicture) {
    const std::vector<std::uint16_t> software = picture();
    VORNIX_3D_card_allow_software_emulation(1);
    // Bilinear filtering would blend the quadrant colours along their edges, far beyond the one
    // step that within_one allows.
    VORNIX_3D_card_set_bilinear_filtering(0);
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    ASSERT_NE(bitmap->card_texture, nullptr) << "the bitmap went onto the card at the start";
    // The window's picture is scribbled over first: only the card's frame can put the floor back.
    vxp::picture_view view;
    ASSERT_TRUE(vxp::get_window_picture(window, view));
    // The stride is in bytes and the pixels are 16 bits wide, hence the division by 2 to step from
    // row to row.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) static_cast<std::uint16_t *>(view.pixels)[y * view.stride_bytes / 2 + x] = 0x1234;
    const std::vector<std::uint16_t> card = picture();
    // At least 2918 of the 3072 pixels must agree; the rest leaves room for edges that the two
    // renderers round differently.
    EXPECT_GE(agreeing(software, card), W * H * 95 / 100) << agreeing(software, card) << " of " << W * H;
}

TEST_F(CardFrame, DisabledPolygonsAreNotDrawn) {
    VORNIX_3D_card_allow_software_emulation(1);
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    const std::vector<std::uint16_t> floor = picture();
    for (polygon *p = world_lists.main_module->bsp_root->polygons; p; p = p->next) p->disabled = 1;
    const std::vector<std::uint16_t> empty = picture();
    // The sample is row 24, column 0. Which pixel is used does not matter, since the loop requires
    // all the others to equal it.
    const std::uint16_t background = empty[W * H / 2];
    int floor_pixels = 0;
    for (int i = 0; i < W * H; ++i) {
        EXPECT_EQ(empty[i], background) << i;
        floor_pixels += floor[i] != background;
    }
    // More than 307 pixels must have shown the floor before. Without this check the test would
    // also pass if the floor had never been in view.
    EXPECT_GT(floor_pixels, W * H / 10);
}

TEST_F(CardFrame, TurboDrawsTheSamePictureFromItsBuffers) {
    VORNIX_3D_card_allow_software_emulation(1);
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    const std::vector<std::uint16_t> per_polygon = picture();
    ASSERT_EQ(VORNIX_engine_set_turbo_mode(1), 0);
    const std::vector<std::uint16_t> turbo = picture();
    // The tolerant count comes first because a failure then tells how many pixels differ; the
    // exact comparison that follows is the real requirement.
    EXPECT_EQ(agreeing(per_polygon, turbo), W * H);
    EXPECT_EQ(per_polygon, turbo);

    // One buffer holds the whole floor; the leftover buffers are empty.
    int floor_buffers = 0;
    for (const buff3d &b : buff3d_buffers()) {
        if (b.kind == buff3d_plain) {
            ++floor_buffers;
            // Each of the 64 floor polygons is written as two triangles of three vertices, so 384
            // vertices are drawn.
            EXPECT_EQ(b.drawn_count, 64 * 6);
        }
        if (b.kind == buff3d_leftover || b.kind == buff3d_leftover_blended) {
            EXPECT_TRUE(b.polygons.empty());
        }
    }
    EXPECT_EQ(floor_buffers, 1);

    // Disabled polygons are written after the drawn ones and not drawn.
    for (polygon *p = world_lists.main_module->bsp_root->polygons; p; p = p->next) p->disabled = 1;
    // The returned values fit the mode being left: 1 when turbo is switched off, 0 when it is
    // switched on again.
    ASSERT_EQ(VORNIX_engine_set_turbo_mode(0), 1);
    ASSERT_EQ(VORNIX_engine_set_turbo_mode(1), 0);
    const std::vector<std::uint16_t> empty = picture();
    for (std::uint16_t pixel : empty) ASSERT_EQ(pixel, empty[0]);
}

TEST_F(CardFrame, TurboBuffersForgetDeletedPolygons) {
    VORNIX_3D_card_allow_software_emulation(1);
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    ASSERT_EQ(VORNIX_engine_set_turbo_mode(1), 0);
    // Drawn only for its side effect: the buffers are built when a turbo frame needs them.
    picture();
    ASSERT_TRUE(buff3d_are_built());
    polygon *first = world_lists.main_module->bsp_root->polygons;
    // Deleting must drop the buffers at once, since they refer to polygons by pointer. `first` is
    // not to be used after this line either.
    ASSERT_EQ(VORNIX_polygon_delete(first->handle), 1);
    EXPECT_FALSE(buff3d_are_built()) << "a buffer may hold the deleted polygon";
    picture();
    ASSERT_TRUE(buff3d_are_built()) << "the next frame builds them again";
    // Summed over every buffer, so the check holds however the polygons are spread: 63 remaining
    // polygons of 6 vertices make 378.
    int vertices = 0;
    for (const buff3d &b : buff3d_buffers()) vertices += b.total_count;
    EXPECT_EQ(vertices, 63 * 6);
}

// The layer's corners are percentages of the picture: 0, 0 to 50, 100 is the left half at full
// height, columns 0 to 31 of 64.
TEST_F(CardFrame, LayersCoverTheirShareOfThePictureAndBadOnesAreSkipped) {
    VORNIX_3D_card_allow_software_emulation(1);
    ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    const vornix_handle h = VORNIX_engine_add_layer(0, 0, 50, 100, 0, 0);
    polygon *layer = lookup<polygon>(h);
    ASSERT_NE(layer, nullptr);
    // Full red with white points leaves nothing to darken or tint the colour, so the pixels can be
    // compared with exactly 0xF800.
    layer->rgb[0] = 255, layer->rgb[1] = layer->rgb[2] = 0;
    for (point *q = layer->points; q; q = q->next) q->r = q->g = q->b = 255;
    std::vector<std::uint16_t> p = picture();
    for (int y = 0; y < H; ++y) {
        EXPECT_EQ(p[y * W + 0], 0xF800) << y;
        // Columns 31 and 33 are tested on either side of the edge; column 32, the boundary itself,
        // is left open.
        EXPECT_EQ(p[y * W + W / 2 - 1], 0xF800) << y;
        EXPECT_NE(p[y * W + W / 2 + 1], 0xF800) << y;
    }
    // Just over 100 percent is enough to make the point illegal. One bad point rejects the layer
    // as a whole rather than clipping it.
    layer->points->x = 100.5;
    // The capture is set up before the frame is drawn so that it catches the report.
    vxtest::report_capture reports;
    p = picture();
    EXPECT_NE(reports.text().find("card3d_draw_layer: illegal points\n"), std::string::npos) << reports.text();
    EXPECT_NE(p[H / 2 * W], 0xF800) << "the whole layer is skipped";
}

// The card is never turned on here: sorting polygons into buffers works without it, so the
// grouping is tested by itself.
TEST_F(CardFrame, RotatedAndLonelyPolygonsFindTheirBuffers) {
    polygon *first = world_lists.main_module->bsp_root->polygons;
    polygon *second = first->next;
    // Sorting makes the result independent of the order in which buffers were created. The
    // expected lists follow the order of the kind values, so reordering those would break them.
    const auto kinds = [] {
        std::vector<std::pair<int, std::size_t>> out;
        for (const buff3d &b : buff3d_buffers()) out.emplace_back(b.kind, b.polygons.size());
        std::sort(out.begin(), out.end());
        return out;
    };
    first->rotated = 1;
    buff3d_build_all_buffers();
    // The lone rotated polygon joins "Leftover"; the 63 others share the floor's buffer.
    EXPECT_EQ(kinds(), (std::vector<std::pair<int, std::size_t>>{
                           {buff3d_plain, 63}, {buff3d_leftover, 1}, {buff3d_leftover_blended, 0}}));
    // Two rotated polygons now exist, but only one is translucent, so they cannot share a buffer.
    // Each stays alone and goes to the leftover buffer that matches its blending, which leaves 62
    // in the plain one.
    second->rotated = 1;
    polygon_set_translucent(second, 82);
    buff3d_build_all_buffers();
    EXPECT_EQ(kinds(), (std::vector<std::pair<int, std::size_t>>{
                           {buff3d_plain, 62}, {buff3d_leftover, 1}, {buff3d_leftover_blended, 1}}));
    // Alike again, the two rotated polygons are enough for a buffer of their own, and both
    // leftover buffers are empty but still present.
    polygon_set_translucent(second, 0);
    buff3d_build_all_buffers();
    EXPECT_EQ(kinds(), (std::vector<std::pair<int, std::size_t>>{
                           {buff3d_plain, 62}, {buff3d_leftover, 0}, {buff3d_leftover_blended, 0}, {buff3d_rotated, 2}}));
    // The buffers were built by hand and not by a frame, so the test also frees them.
    buff3d_free_all_buffers();
}

// What leaves the card besides the world: the status texts, the back buffer handed to the caller
// by the DC, memory-DC and bitmap exports, and backgrounds.
class CardOutput : public CardFrame {
protected:
    static constexpr std::uint16_t red = 0xF800;  // the texts' colour, COLORREF 0x0000FF

    // The base fixture must come first, because the card needs the world and the window it
    // creates.
    void SetUp() override {
        CardFrame::SetUp();
        VORNIX_3D_card_allow_software_emulation(1);
        ASSERT_EQ(VORNIX_3D_card_use(1), 0);
    }
    // A frame as it is shown, the start's banner included.
    std::vector<std::uint16_t> frame() {
        render_frame(window, cam);
        return vxtest::window_picture(window, W, H);
    }
    // The rows holding text pixels (red ones).
    static std::vector<int> red_rows(const std::vector<std::uint16_t> &p) {
        // Each row is entered once, from top to bottom, so front() and back() are the highest and
        // lowest rows with text. The floor's own red, {230, 40, 40}, has green and blue in it and
        // does not match the pure red of the text.
        std::vector<int> rows;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (p[y * W + x] == red) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
    static std::vector<std::uint16_t> dc_pixels(vxp::gdi_id dc) {
        vxp::picture_view view;
        EXPECT_TRUE(vxp::get_dc_picture(dc, view));
        // The copy starts as zeros, so a DC smaller than the picture shows up as a mismatch
        // instead of a read past its end.
        std::vector<std::uint16_t> out(static_cast<std::size_t>(W) * H);
        for (int y = 0; y < H && y < view.height; ++y)
            for (int x = 0; x < W && x < view.width; ++x)
                out[y * W + x] = static_cast<const std::uint16_t *>(view.pixels)[y * view.stride_bytes / 2 + x];
        return out;
    }
};

TEST_F(CardOutput, TheBannerShowsForThirtyFramesAndTheFrameRateReplacesIt) {
    const auto in_first_cells = [](const std::vector<int> &rows) {
        return !rows.empty() && rows.front() >= 0 && rows.back() < vxp::text_cell_height;
    };
    // No frame has been drawn since the card was turned on, so i = 1 is the first frame the banner
    // counts.
    for (int i = 1; i <= 30; ++i) {
        const std::vector<int> rows = red_rows(frame());
        ASSERT_TRUE(in_first_cells(rows)) << "frame " << i;
    }
    EXPECT_TRUE(red_rows(frame()).empty()) << "frame 31 has no banner";

    render_settings.show_frames_per_second = 1;
    const std::vector<int> rows = red_rows(frame());
    // The rate's line at the top, the polygon count's line 20 rows down.
    ASSERT_FALSE(rows.empty());
    for (int y : rows) EXPECT_TRUE(y < vxp::text_cell_height || (y >= 20 && y < 20 + vxp::text_cell_height)) << y;
    // The loop above would accept rows from just one of the two lines; these two checks make sure
    // that both were drawn.
    EXPECT_LT(rows.front(), vxp::text_cell_height);
    EXPECT_GE(rows.back(), 20);
    // These settings are global, so the counter is switched off again for whatever runs next.
    render_settings.show_frames_per_second = 0;
}

TEST_F(CardOutput, TheBackBufferDcGoesBackToTheCardAtTheBlit) {
    for (int i = 0; i < 31; ++i) frame();  // past the banner
    const std::vector<std::uint16_t> shown = frame();
    // The window's picture is scribbled over: only a blit may change it now.
    vxp::picture_view view;
    ASSERT_TRUE(vxp::get_window_picture(window, view));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) static_cast<std::uint16_t *>(view.pixels)[y * view.stride_bytes / 2 + x] = 0x1234;

    // Rendering to the DC prepares the frame without showing it. The caller may draw on it until
    // VORNIX_engine_bitblt, which puts the result in the window.
    const vxp::gdi_id dc = VORNIX_engine_render_on_dc(window, cam->handle);
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(dc_pixels(dc), shown) << "the DC holds the card's frame";
    EXPECT_EQ(vxtest::window_picture(window, W, H)[0], 0x1234) << "nothing was shown yet";
    ASSERT_TRUE(vxp::set_pixel(dc, 5, 7, vxp::make_colour(0, 0, 255)));

    EXPECT_EQ(VORNIX_engine_bitblt(), 1);
    std::vector<std::uint16_t> expected = shown;
    // Pure blue, 255 of 255, is the lowest five bits set, 0x001F. The pixel at x = 5, y = 7 is
    // entry 7 * 64 + 5 = 453; every other pixel must be the untouched frame.
    expected[7 * W + 5] = 0x001F;
    EXPECT_EQ(vxtest::window_picture(window, W, H), expected) << "the frame, with what the caller drew";
}

TEST_F(CardOutput, MemoryDcAndBitmapHoldCopiesOfTheFrame) {
    for (int i = 0; i < 31; ++i) frame();
    const std::vector<std::uint16_t> shown = frame();

    const vxp::gdi_id memory = VORNIX_engine_render_on_memCDC(window, cam->handle);
    ASSERT_NE(memory, 0u);
    // The caller gets the rendering manager's own DC, not one made for it.
    EXPECT_EQ(memory, rendering_manager.memory_dc);
    EXPECT_EQ(dc_pixels(memory), shown);

    const vxp::gdi_id first = VORNIX_engine_render_on_bitmap(window, cam->handle);
    ASSERT_NE(first, 0u);
    vxp::picture_view view;
    ASSERT_TRUE(vxp::get_bitmap(first, view));
    ASSERT_EQ(view.width, W);
    ASSERT_EQ(view.height, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(static_cast<const std::uint16_t *>(view.pixels)[y * view.stride_bytes / 2 + x], shown[y * W + x]);
    // Each call replaces the previous bitmap, so a handle, and any view taken of it, is good only
    // until the next call.
    const vxp::gdi_id second = VORNIX_engine_render_on_bitmap(window, cam->handle);
    EXPECT_NE(second, 0u);
    EXPECT_FALSE(vxp::is_gdi_object(first)) << "the previous copy is deleted";
}

TEST_F(CardOutput, TheBackgroundFillsTheSkyAsInSoftware) {
    // Stripes of four columns in three colours, the colours a shade lighter every eight rows down:
    // four shades, each of the palette's own.
    constexpr int SW = 128, SH = 32, shades = SH / 8;
    std::vector<unsigned char> texels;
    // Column 9, row 17 gives (9 / 4) % 3 + 3 * (17 / 8) = 2 + 6 = 8, the blue stripe in the third
    // shade.
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < SW; ++x) texels.push_back(static_cast<unsigned char>((x / 4) % 3 + 3 * (y / 8)));
    std::vector<vxtest::rgb_colour> palette;
    // The order matches the texel formula, three colours to a shade: entry 8 is {70, 70, 230}. The
    // brightest value is 200 + 3 * 15 = 245, so nothing overflows a byte.
    for (int shade = 0; shade < shades; ++shade)
        for (const vxtest::rgb_colour &c : {vxtest::rgb_colour{200, 40, 40}, {40, 200, 40}, {40, 40, 200}})
            palette.push_back({static_cast<unsigned char>(c.r + shade * 15), static_cast<unsigned char>(c.g + shade * 15),
                               static_cast<unsigned char>(c.b + shade * 15)});
    bitmap_texture *sky = vxtest::make_bitmap("SKY", SW, SH, palette, texels);
    background *b = background_create(&world_lists.backgrounds, "sky", sky);
    ASSERT_NE(b, nullptr);
    world_lists.current_background = b;
    b->bottom = 0;
    // White atmosphere: the card's tint leaves the sky's own colours.
    for (unsigned char &c : render_settings.atmosphere_rgb) c = 255;
    // The direction has no z part, so the view is level and the horizon falls inside the picture,
    // which the assertions below confirm.
    vxtest::aim_camera(cam, {12, 4, 1}, {-1, 0.3, 0});
    VORNIX_3D_card_set_bilinear_filtering(0);
    for (int i = 0; i < 31; ++i) frame();
    const std::vector<std::uint16_t> card = frame();
    const int horizon = get_horizon_row(b->distance, b->bottom, cam);
    ASSERT_GT(horizon, SH / 2);
    ASSERT_LT(horizon, H);
    // Only the renderer changes between the two pictures; camera, background and settings stay as
    // they are.
    VORNIX_3D_card_use(0);
    const std::vector<std::uint16_t> software = frame();
    // The sky's rows: from the top of the bitmap's rows (or of the picture) down to the horizon.
    int sky_pixels = 0, same = 0;
    // Row numbers grow downwards, so the sky ends at the horizon row and begins at most 31 rows
    // above it. A horizon at 24 would start at -7, which max() turns into 0, leaving 25 rows.
    for (int y = std::max(0, horizon - SH + 1); y <= horizon; ++y)
        for (int x = 0; x < W; ++x) {
            ++sky_pixels;
            same += within_one(software[y * W + x], card[y * W + x]);
        }
    // More than eight full rows must have been compared, so the 95 percent below cannot be met by
    // a handful of pixels.
    ASSERT_GT(sky_pixels, W * 8);
    EXPECT_GE(same, sky_pixels * 95 / 100) << same << " of " << sky_pixels;
}

}  // namespace
