// Scan setup, fill rule and span routines, on screen-space polygons drawn into a small picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/camera/camera.h"
#include "core/math/vector.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "core/colour/pixel16.h"
#include "render/raster/scan_fill.h"
#include "render/raster/span_routines.h"
#include "render/renderer_state.h"
#include "core/colour/shaded_palettes.h"
#include "support/bitmap_maker.h"

namespace {

constexpr int W = 16, H = 12;

class Raster : public ::testing::Test {
protected:
    void SetUp() override {
        render_settings = render_settings_record{};
        render_settings.zbuffer_mode = 0;
        init_draw_y_line_table();
        init_renderer_buffers();
        ASSERT_EQ(size_renderer_buffers(W, H), 0);
        clear_draw_buffer_buffer(&renderer.coverage, 0);
        clear_draw_buffer_buffer(&renderer.zbuffer, 0);
        pixels.assign(W * H, 0);
        cam = camera{};
        cam.width = W;
        cam.height = H;
        cam.half_width = W / 2;
        cam.half_height = H / 2;
        cam.draw_target = pixels.data();
        cam.draw_target_pitch = W;
        cam.distance_from_eye = 1.0;
        for (int i = 0; i < 16; ++i) cam.world_to_camera[i] = i % 5 == 0 ? 1.0 : 0.0;
        poly = polygon{};
        poly.draw_type = DRAW_TYPE_COLOUR_FILL;
        poly.brightness = 8;
        poly.pixel = 0x07E0;
        poly.plane[0] = 1.0;
    }
    void TearDown() override {
        free_renderer_buffers();
        if (bitmap) {
            bitmap_texture_extract(&shared_tables.bitmaps, bitmap);
            bitmap_texture_free(bitmap);
        }
    }

    // Draws the polygon given by screen points at a depth of x per point (u, v per point).
    void draw(const std::vector<double> &screen, const std::vector<double> &depth = {},
              const std::vector<double> &uv = {}) {
        int n = static_cast<int>(screen.size() / 2);
        std::vector<double> clip(CLIP_POINT_SIZE * n, 0.0), cam_pts(3 * n), scr(screen);
        for (int i = 0; i < n; ++i) {
            cam_pts[3 * i] = depth.empty() ? -10.0 : depth[i];
            if (!uv.empty()) {
                clip[CLIP_POINT_SIZE * i + 3] = uv[2 * i];
                clip[CLIP_POINT_SIZE * i + 4] = uv[2 * i + 1];
            }
        }
        fill_poly_bag bag;
        fill_polygon_fan(&bag, &cam, &poly, clip.data(), n, cam_pts.data(), scr.data());
    }

    // The picture as rows of characters: '.' for untouched pixels, else the key's letter.
    std::string picture(std::uint16_t key = 0) const {
        std::string out;
        for (int r = 0; r < H; ++r) {
            for (int c = 0; c < W; ++c) {
                std::uint16_t p = pixels[r * W + c];
                out += p == 0 ? '.' : (key && p == key ? '#' : 'o');
            }
            out += '\n';
        }
        return out;
    }

    std::vector<std::uint16_t> pixels;
    camera cam{};
    polygon poly{};
    bitmap_texture *bitmap = nullptr;
};

TEST_F(Raster, FillRuleTakesPixelCentresOnTheLeftAndTopEdges) {
    draw({0.2, 2.7, 3.9, 0.1, 0.2, 0.1});
    std::vector<std::pair<int, int>> drawn;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            if (pixels[r * W + c]) drawn.emplace_back(c, r);
    // Row py 1.5 is picture row 4, py 0.5 row 5; px 0.5 is column 8.
    std::vector<std::pair<int, int>> expected = {{8, 4}, {9, 4}, {8, 5}, {9, 5}, {10, 5}};
    EXPECT_EQ(drawn, expected);

    pixels.assign(W * H, 0);
    clear_draw_buffer_buffer(&renderer.coverage, 0);
    draw({0.2, 0.1, 3.9, 0.1, 0.2, 2.7});  // counter-clockwise: nothing
    for (std::uint16_t p : pixels) EXPECT_EQ(p, 0);
}

// Every pixel whose centre lies inside a convex polygon is drawn exactly once by its fan, and no
// pixel whose centre lies outside.
void count_span(double, double, fill_poly_bag *bag) {
    auto *counts = reinterpret_cast<std::uint16_t *>(bag->picture);
    for (int i = 0; i < bag->span_length; ++i) ++counts[bag->destination - counts + i];
}

TEST_F(Raster, FansOfRandomConvexPolygonsCoverEveryInsidePixelOnce) {
    render_settings.zbuffer_mode = 2;  // no coverage: a pixel drawn twice is counted twice
    span_routine_row saved = span_routine_table[colour_fill_row];
    for (auto &z : span_routine_table[colour_fill_row].routines) z[0] = z[1] = count_span;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586), radius(2.0, 5.5);
    for (int trial = 0; trial < 200; ++trial) {
        int n = 3 + trial % 8;
        std::vector<double> angles(n);
        for (double &a : angles) a = angle(random);
        std::sort(angles.begin(), angles.end(), std::greater<double>());  // clockwise with py up
        double r = radius(random), cx = (trial % 5) - 2.0 + 0.37, cy = (trial % 3) - 1.0 + 0.11;
        std::vector<double> screen;
        for (double a : angles) {
            screen.push_back(cx + r * std::cos(a));
            screen.push_back(cy + r * std::sin(a));
        }
        pixels.assign(W * H, 0);
        draw(screen);
        for (int row = 0; row < H; ++row)
            for (int col = 0; col < W; ++col) {
                double px = col - W / 2 + 0.5, py = H / 2 - row - 0.5;
                // Signed distances to every edge: inside > 0 for all (edges run clockwise).
                double least = 1e9;
                for (int i = 0; i < n; ++i) {
                    double x0 = screen[2 * i], y0 = screen[2 * i + 1];
                    double x1 = screen[2 * ((i + 1) % n)], y1 = screen[2 * ((i + 1) % n) + 1];
                    double len = std::hypot(x1 - x0, y1 - y0);
                    if (len < 1e-9) continue;
                    least = std::min(least, ((px - x0) * (y1 - y0) - (py - y0) * (x1 - x0)) / len);
                }
                int count = pixels[row * W + col];
                ASSERT_LE(count, 1) << "trial " << trial << " pixel " << col << "," << row;
                if (least > 1e-6) {
                    ASSERT_EQ(count, 1) << "trial " << trial << " pixel " << col << "," << row;
                }
                if (least < -1e-6) {
                    ASSERT_EQ(count, 0) << "trial " << trial << " pixel " << col << "," << row;
                }
            }
    }
    span_routine_table[colour_fill_row] = saved;
}

TEST_F(Raster, NearerSpansHideLaterOnesThroughTheCoverageBits) {
    poly.pixel = 0x001F;
    draw({-2, 2, 2, 2, 2, -2, -2, -2});
    poly.pixel = 0x07E0;
    draw({-6, 4, 6, 4, 6, -4, -6, -4});
    std::uint16_t first = pixels[(H / 2) * W + W / 2];
    std::uint16_t second = pixels[1 * W + 1 + 2];
    EXPECT_NE(first, second);
    // The middle four by four keeps the first polygon's colour.
    for (int r = H / 2 - 2; r < H / 2 + 2; ++r)
        for (int c = W / 2 - 2; c < W / 2 + 2; ++c) EXPECT_EQ(pixels[r * W + c], first);
}

// Shaded flat colours are kept from one polygon to the next: a bag used again for another colour,
// the rows of a fogged polygon at other levels, another fog colour and another pixel format must
// each still get colours of their own.
TEST_F(Raster, FlatColoursFollowTheColourLevelFogAndFormat) {
    fill_poly_bag bag;
    std::vector<double> clip(CLIP_POINT_SIZE * 4, 0.0), cam_pts(12, 0.0);
    for (int i = 0; i < 4; ++i) cam_pts[3 * i] = -10.0;
    auto fill = [&](std::vector<double> screen) {
        fill_polygon_fan(&bag, &cam, &poly, clip.data(), 4, cam_pts.data(), screen.data());
    };
    poly.pixel = 0x001F;
    fill({-6, 4, -1, 4, -1, -4, -6, -4});
    poly.pixel = 0x07E0;
    fill({1, 4, 6, 4, 6, -4, 1, -4});
    EXPECT_EQ(pixels[(H / 2) * W + 3], 0x001F);
    EXPECT_EQ(pixels[(H / 2) * W + 12], 0x07E0);

    // Fog: the top row near, the bottom one far, so the shading level changes from row to row.
    pixels.assign(W * H, 0);
    clear_draw_buffer_buffer(&renderer.coverage, 0);
    render_settings.atmospheric_effect_intensity = 1.0;
    poly.light_diminution = 0.1;
    const double depths[4] = {-2, -2, -200, -200};
    for (int i = 0; i < 4; ++i) cam_pts[3 * i] = depths[i];
    fill({-6, 4, 6, 4, 6, -4, -6, -4});
    const std::uint16_t near = pixels[2 * W + 8], far = pixels[9 * W + 8];
    EXPECT_NE(near, far);

    auto far_again = [&] {
        pixels.assign(W * H, 0);
        clear_draw_buffer_buffer(&renderer.coverage, 0);
        fill({-6, 4, 6, 4, 6, -4, -6, -4});
        return pixels[9 * W + 8];
    };
    const unsigned char fog[3] = {render_settings.atmosphere_rgb[0], render_settings.atmosphere_rgb[1],
                                  render_settings.atmosphere_rgb[2]};
    render_settings.atmosphere_rgb[0] = static_cast<unsigned char>(fog[0] ^ 0xFF);
    EXPECT_NE(far_again(), far);
    for (int i = 0; i < 3; ++i) render_settings.atmosphere_rgb[i] = fog[i];
    ASSERT_TRUE(set_pixel16_format(5, 5, 5));
    EXPECT_NE(far_again(), far);
    ASSERT_TRUE(set_pixel16_format(5, 6, 5));
    EXPECT_EQ(far_again(), far);
}

TEST_F(Raster, DepthToZSaturatesInsteadOfWrapping) {
    struct { double x, e; std::uint32_t z; } cases[] = {
        {-1.0, 1.0, 4294967295u},   // at the near plane
        {-0.5, 1.0, 4294967295u},   // inside the clip tolerance before it
        {-1e-300, 1.0, 4294967295u},
        {-2.0, 1.0, 2147483647u},
        {-1e300, 1.0, 0u},
    };
    for (auto c : cases) EXPECT_EQ(depth_to_z(1.0 / c.x, c.e), c.z) << c.x;
}

class TexturedRaster : public Raster {
protected:
    void SetUp() override {
        Raster::SetUp();
        // 4 x 4 bitmap, one palette entry per texel.
        std::vector<vxtest::rgb_colour> palette;
        std::vector<unsigned char> texels;
        for (int i = 0; i < 16; ++i) {
            palette.push_back({static_cast<unsigned char>(i * 16), static_cast<unsigned char>(255 - i * 16), 40});
            texels.push_back(static_cast<unsigned char>(i));
        }
        bitmap = vxtest::make_bitmap("T", 4, 4, palette, texels);
        poly.bitmap = bitmap;
        poly.draw_type = DRAW_TYPE_BITMAP;
    }
    // An 8 x 8 pixel square showing the bitmap twice across, u shifted by whole widths.
    void draw_square(double u_shift, const std::vector<double> &depth = {}) {
        pixels.assign(W * H, 0);
        clear_draw_buffer_buffer(&renderer.coverage, 0);
        draw({-4, 4, 4, 4, 4, -4, -4, -4}, depth,
             {u_shift, 0, u_shift + 2, 0, u_shift + 2, 2, u_shift, 2});
    }
};

TEST_F(TexturedRaster, EveryPerspectiveModeMapsTheSameTexels) {
    struct { int mode, shift; } modes[] = {{2, 3}, {3, 0}, {3, 3}, {1, 3}};
    std::vector<std::uint16_t> reference;
    for (auto m : modes) {
        render_settings.perspective_mode = m.mode;
        render_settings.perspective_shift = static_cast<unsigned char>(m.shift);
        draw_square(0.0);
        if (reference.empty()) reference = pixels;
        EXPECT_EQ(pixels, reference) << "mode " << m.mode << " shift " << m.shift;
    }
    // Texel (0, 0) at the top-left pixel at the normal level; the bitmap repeats every 4 pixels.
    const std::uint16_t *normal = bitmap->image.palettes.levels[8];
    EXPECT_EQ(reference[2 * W + 4], normal[0]);
    EXPECT_EQ(reference[2 * W + 5], normal[1]);
    EXPECT_EQ(reference[3 * W + 4], normal[4]);
    EXPECT_EQ(reference[2 * W + 8], normal[0]);
}

TEST_F(TexturedRaster, FarCoordinatesDrawLikeNearOnes) {
    draw_square(0.0);
    std::vector<std::uint16_t> near = pixels;
    for (double shift : {200.0, -200.0, 40000.0}) {
        draw_square(shift);
        EXPECT_EQ(pixels, near) << "u shifted by " << shift << " widths";
    }
}

TEST_F(TexturedRaster, ShadingIndexStaysInsideThePalettes) {
    poly.brightness = 31;
    poly.light_diminution = 50.0;
    render_settings.atmospheric_effect_intensity = 1.0;
    render_settings.far_objects_colour_accuracy = 1000000;  // keep texturing
    draw_square(0.0, {-100, -100, -100, -100});
    const std::uint16_t *last = bitmap->image.palettes.levels[31];
    EXPECT_EQ(pixels[2 * W + 4], last[0]);
    EXPECT_EQ(pixels[2 * W + 5], last[1]);
}

TEST_F(TexturedRaster, OnePixelSpansDrawInTheLinearRoutine) {
    render_settings.perspective_mode = 2;
    pixels.assign(W * H, 0);
    draw({0, 1, 1, 1, 1, 0, 0, 0}, {}, {0, 0, 0.25, 0, 0.25, 0.25, 0, 0.25});
    int drawn = 0;
    for (std::uint16_t p : pixels) drawn += p != 0;
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(pixels[(H / 2 - 1) * W + W / 2], bitmap->image.palettes.levels[8][0]);
}

TEST_F(TexturedRaster, FarPolygonsFallBackToTheAverageColour) {
    render_settings.atmospheric_effect_intensity = 1.0;
    poly.light_diminution = 5.0;
    draw_square(0.0, {-100, -100, -100, -100});  // shading index 8 + 500: at least 30
    EXPECT_EQ(pixels[2 * W + 4], bitmap->image.palettes.average_levels[31]);
    EXPECT_EQ(pixels[2 * W + 4], pixels[5 * W + 7]);
}

TEST_F(TexturedRaster, WireFrameDrawsEndPixelsAndTheFlagMarksSpans) {
    struct wire_case {
        int mode, flag;
        std::uint16_t first, inside, last;
    } cases[] = {
        {3, 0, 0xF800, 0x0000, 0x001F},  // wire-frame mode: only the ends of each span
        {4, 1, 0xF81F, 0x07E0, 0xF800},  // colour fill of an uncovered span, marked
        {4, 0, 0x07E0, 0x07E0, 0x07E0},
    };
    poly.uv_linear = 1;  // one span per row, not one per fan triangle
    for (const wire_case &c : cases) {
        pixels.assign(W * H, 0);
        clear_draw_buffer_buffer(&renderer.coverage, 0);
        render_settings.rendering_mode = c.mode;
        render_settings.wire_frame = c.flag;
        draw({-4, 2, 4, 2, 4, -2, -4, -2}, {}, {0, 0, 2, 0, 2, 1, 0, 1});
        const int row = H / 2;  // py -0.5
        // 0x07E0 stands for the flat colour: the bitmap's average colour at the normal level.
        auto expect = [&](std::uint16_t v) { return v == 0x07E0 ? bitmap->image.palettes.average_levels[8] : v; };
        EXPECT_EQ(pixels[row * W + W / 2 - 4], expect(c.first)) << "mode " << c.mode << " flag " << c.flag;
        EXPECT_EQ(pixels[row * W + W / 2], expect(c.inside)) << "mode " << c.mode << " flag " << c.flag;
        EXPECT_EQ(pixels[row * W + W / 2 + 3], expect(c.last)) << "mode " << c.mode << " flag " << c.flag;
    }
}

TEST_F(TexturedRaster, ALineOfFirstPointsTakesTheNextTripleForItsGradients) {
    poly.uv_linear = 1;  // filled whole, from one interpolation
    render_settings.perspective_mode = 2;
    draw({-4, 4, 4, 4, 4, -4, -4, -4}, {}, {0, 0, 2, 0, 2, 2, 0, 2});
    std::vector<std::uint16_t> square = pixels;
    pixels.assign(W * H, 0);
    clear_draw_buffer_buffer(&renderer.coverage, 0);
    // The same square with a point in the middle of its top edge: points 0, 1, 2 lie in a line.
    draw({-4, 4, 0, 4, 4, 4, 4, -4, -4, -4}, {}, {0, 0, 1, 0, 2, 0, 2, 2, 0, 2});
    EXPECT_EQ(pixels, square);
}

}  // namespace
