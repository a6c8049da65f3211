// The OpenGL card layer on the software device: fills, glass blending on known colours, texel
// formats, alpha test and colour key, depth, and the world path through row-vector matrices.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "vxplatform/card.h"

namespace {

// Draws small pictures with the card library's OpenGL device and compares single pixels with
// colours worked out by hand. The fixture loads the library, opens one device of this size for
// each test and turns depth testing off. Tests set states and textures, draw through fill or their
// own vertices, then read the picture back as 5-6-5 values indexed by y * W + x. States stay set
// between draws, so loops over rows must undo what the next row should not see.
constexpr int W = 16, H = 16;

struct rgb {
    int r, g, b;
};

// Spreads each field over 0..255, rounding down: 31 gives 255, and 16 gives 16 * 255 / 31 = 131.
rgb decode(std::uint16_t p) {
    return {(p >> 11) * 255 / 31, ((p >> 5) & 63) * 255 / 63, (p & 31) * 255 / 31};
}

// Equal within one step of the 5-6-5 picture.
::testing::AssertionResult near565(rgb got, rgb want) {
    // One step of a 5-bit channel is 255 / 31, about 8.2, and of the 6-bit green 255 / 63, about
    // 4.05, hence 9 and 5.
    if (std::abs(got.r - want.r) <= 9 && std::abs(got.g - want.g) <= 5 && std::abs(got.b - want.b) <= 9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

// Alpha goes in the top byte, so red at full alpha is 0xFFFF0000. The cast comes before the shift
// because 255 << 24 does not fit a signed int.
std::uint32_t argb(rgb c, int a = 255) {
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(c.r) << 16 |
           static_cast<std::uint32_t>(c.g) << 8 | static_cast<std::uint32_t>(c.b);
}

class GlCard : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LP_NUM_THREADS", "1", 1);
        library = dlopen(VX_CARD_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto open = reinterpret_cast<vxcard::open_function>(dlsym(library, vxcard::open_entry));
        ASSERT_NE(open, nullptr);
        char why[200] = "";
        device.reset(open(W, H, why, sizeof why));
        ASSERT_NE(device, nullptr) << why;
        // With depth testing off, a later draw covers an earlier one at the same z, which the
        // repeated fills rely on.
        device->set_state(vxcard::state::z_enable, 0);
    }
    void TearDown() override {
        // The device's code lives in the library, so it must be destroyed before dlclose. Left to
        // the member's own destructor, it would go only after the unloading.
        device.reset();
        if (library) dlclose(library);
    }

    // A fan over the whole picture at depth z.
    void fill(std::uint32_t colour, float z = 0.5f, float u_scale = 1) {
        vxcard::screen_vertex v[4] = {};
        // Pixel centres lie on whole numbers, so the picture's outer edges are at -0.5 and 15.5,
        // not 0 and 16.
        const float xs[4] = {-0.5f, W - 0.5f, W - 0.5f, -0.5f}, ys[4] = {-0.5f, -0.5f, H - 0.5f, H - 0.5f};
        for (int i = 0; i < 4; ++i) {
            // Adding the half back makes u and v run from exactly 0 to the scale: x = -0.5 gives 0
            // and x = 15.5 gives 16 / 16 = 1.
            v[i] = {xs[i], ys[i], z, 1, colour, 0xFF000000u, (xs[i] + 0.5f) / W * u_scale, (ys[i] + 0.5f) / H * u_scale,
                    0, 0};
        }
        // A failed ASSERT leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(device->draw_fan(v, 4));
    }
    std::vector<std::uint16_t> picture() {
        std::vector<std::uint16_t> p(W * H);
        EXPECT_TRUE(device->read_picture(p.data(), W));
        return p;
    }

    void *library = nullptr;
    std::unique_ptr<vxcard::device> device;
};

TEST_F(GlCard, GlassBlendsKnownColours) {
    const rgb dest{128, 255, 0}, src{255, 128, 255};
    // Per channel: source factor and destination factor as functions of (s, d).
    using factor = double (*)(double s, double d);
    // Lambdas without captures convert to plain function pointers, so a table row can hold them.
    const factor zero = [](double, double) { return 0.0; }, one = [](double, double) { return 1.0; },
                 sc = [](double s, double) { return s; }, isc = [](double s, double) { return 1 - s; },
                 dc = [](double, double d) { return d; }, idc = [](double, double d) { return 1 - d; };
    struct row {
        const char *glass;
        std::uint32_t source, destination;
        factor fs, fd;
    };
    // Each row names the device's two factors and the same two as functions, which must agree.
    // "filter", for one, gives s * d + d * s, twice the product.
    const row rows[] = {
        {"light source", vxcard::blend_one, vxcard::blend_one, one, one},
        {"bright opaque", vxcard::blend_one, vxcard::blend_src_colour, one, sc},
        {"dark filter", vxcard::blend_dest_colour, vxcard::blend_zero, dc, zero},
        {"filter", vxcard::blend_dest_colour, vxcard::blend_src_colour, dc, sc},
        {"control", vxcard::blend_src_colour, vxcard::blend_inv_src_colour, sc, isc},
        {"inverse", vxcard::blend_inv_dest_colour, vxcard::blend_zero, idc, zero},
        {"normal", vxcard::blend_inv_dest_colour, vxcard::blend_one, idc, one},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.glass);
        device->set_state(vxcard::state::src_blend, r.source);
        device->set_state(vxcard::state::dest_blend, r.destination);
        // The destination as the picture holds it (5-6-5), then the blend of each channel.
        device->set_state(vxcard::state::alpha_blend, 0);
        fill(argb(dest));
        // Read back because 5 bits cannot hold 128 exactly; the expected blend must start from the
        // colour really stored.
        const rgb held = decode(picture()[0]);
        device->set_state(vxcard::state::alpha_blend, 1);
        fill(argb(src));
        // Source times its factor plus destination times its factor, cut at 1 and rounded. For
        // "light source" in green, 128 / 255 + 1 is about 1.5, so the channel ends at 255.
        const auto channel = [&](int s, int dd) {
            const double sn = s / 255.0, dn = dd / 255.0;
            const double v = sn * r.fs(sn, dn) + dn * r.fd(sn, dn);
            return static_cast<int>(std::min(1.0, v) * 255 + 0.5);
        };
        const rgb want{channel(src.r, held.r), channel(src.g, held.g), channel(src.b, held.b)};
        // Index 16 * 16 / 2 + 3 = 131 is row 8, column 3, well inside the fan.
        EXPECT_TRUE(near565(decode(picture()[W * H / 2 + 3]), want));
    }
}

TEST_F(GlCard, TexelFormatsKeepTheirLayouts) {
    struct row {
        const char *format_name;
        vxcard::texel_format format;
        std::uint32_t texel;  // one texel, the format's own bits
        rgb colour;
    };
    // Each texel fills whole channels, with alpha full where there is one. 0x83E0 is 1 00000 11111
    // 00000, pure green; split as 5-6-5 it would give a half-bright red and green mix.
    const row rows[] = {
        {"5-6-5", vxcard::texel_format::rgb565, 0xF800, {255, 0, 0}},
        {"1-5-5-5", vxcard::texel_format::argb1555, 0x83E0, {0, 255, 0}},
        {"4-4-4-4", vxcard::texel_format::argb4444, 0xF00F, {0, 0, 255}},
        {"8-8-8-8", vxcard::texel_format::argb8888, 0xFFFFFF00, {255, 255, 0}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.format_name);
        vxcard::texture *t = device->create_texture(2, 2, 1, r.format);
        ASSERT_NE(t, nullptr);
        const bool wide = r.format == vxcard::texel_format::argb8888;
        std::uint32_t texels32[4];
        std::uint16_t texels16[4];
        for (int i = 0; i < 4; ++i) texels32[i] = r.texel, texels16[i] = static_cast<std::uint16_t>(r.texel);
        // The last argument is the length of a row in bytes: two texels of 4 bytes make 8, two of
        // 2 bytes make 4.
        ASSERT_TRUE(t->upload(0, wide ? static_cast<const void *>(texels32) : texels16, wide ? 8 : 4));
        device->set_texture(0, t);
        // Modulate multiplies texel and vertex colour, so the white fill below leaves the texel's
        // own colour.
        device->set_stage_state(0, vxcard::stage_state::colour_op, vxcard::op_modulate);
        fill(0xFFFFFFFF);
        EXPECT_TRUE(near565(decode(picture()[5 * W + 5]), r.colour));
        // Taken off the stage before its release, so the device is not left drawing with a texture
        // that is gone.
        device->set_texture(0, nullptr);
        device->release_texture(t);
    }
}

TEST_F(GlCard, AlphaTestAndColourKeyDropTexels) {
    // Left column transparent (alpha 0 / black), right column opaque white.
    vxcard::texture *alpha = device->create_texture(2, 2, 1, vxcard::texel_format::argb1555);
    // 0x7FFF is white with its alpha bit clear, so it differs from 0xFFFF in alpha alone and only
    // the alpha test can tell them apart.
    const std::uint16_t alpha_texels[4] = {0x7FFF, 0xFFFF, 0x7FFF, 0xFFFF};
    ASSERT_TRUE(alpha->upload(0, alpha_texels, 4));
    vxcard::texture *keyed = device->create_texture(2, 2, 1, vxcard::texel_format::rgb565);
    // No key colour is set anywhere in the test; it counts on black being the one dropped.
    const std::uint16_t keyed_texels[4] = {0x0000, 0xFFFF, 0x0000, 0xFFFF};
    ASSERT_TRUE(keyed->upload(0, keyed_texels, 4));
    struct row {
        const char *how;
        vxcard::texture *texture;
        vxcard::state test;
    };
    const row rows[] = {{"alpha test", alpha, vxcard::state::alpha_test}, {"colour key", keyed, vxcard::state::colour_key}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.how);
        // The background must be plain blue, without the texture of the previous row.
        device->set_texture(0, nullptr);
        fill(argb({0, 0, 255}));
        // Against a reference of 1, alpha 0 is dropped and alpha 255 passes.
        device->set_state(vxcard::state::alpha_ref, 1);
        device->set_state(r.test, 1);
        device->set_texture(0, r.texture);
        fill(0xFFFFFFFF);
        const std::vector<std::uint16_t> p = picture();
        // Column 2 has u = 2.5 / 16, about 0.16, in the left texel; column 13 has about 0.84, in
        // the right one. Both stay clear of the middle, where the texels meet.
        EXPECT_TRUE(near565(decode(p[8 * W + 2]), {0, 0, 255})) << "the dropped half keeps the background";
        EXPECT_TRUE(near565(decode(p[8 * W + 13]), {255, 255, 255}));
        // Turned off again so that the next row is tested by its own state alone.
        device->set_state(r.test, 0);
    }
    device->set_texture(0, nullptr);
    device->release_texture(alpha);
    device->release_texture(keyed);
}

TEST_F(GlCard, WorldTrianglesGoThroughRowVectorMatricesAndDepth) {
    // The view is the identity; the projection maps depth 1..100 to 0..1 over a 2 x 2 window at z 1.
    const float zn = 1, zf = 100, q = zf / (zf - zn);
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Vectors multiply from the left, so the offset -q * zn sits in the last row and w takes z
    // from the third. Depth is q * (z - 1) / z: 0 at 1, about 0.909 at 10, 0.990 at 50, 0.997 at
    // 80 and 1 at 100.
    const float projection[16] = {2 * zn / 2, 0, 0, 0, 0, 2 * zn / 2, 0, 0, 0, 0, q, 1, 0, 0, -q * zn, 0};
    device->set_view(view);
    device->set_projection(projection);
    device->set_state(vxcard::state::z_enable, 1);
    // Without depth writes the red and green squares would leave no depth behind, and the blue one
    // drawn last would cover them.
    device->set_state(vxcard::state::z_write, 1);
    device->set_state(vxcard::state::z_func, vxcard::compare_less_equal);
    // Depth is cleared to 1, the far end, so the first square passes the comparison.
    device->clear(true, true, 0, 1);
    // A far red square over the whole view, then a nearer green one over its right half only; then
    // a blue one farther away than both, drawn last, must not show.
    const auto square = [&](float x0, float x1, float z, std::uint32_t colour) {
        std::vector<vxcard::world_vertex> v;
        // Multiplying by z cancels the later division by w, so x0 and x1 are places on the screen
        // from -1 to 1 at whatever depth. The 1.1 of the calls reaches past the edge: 55 / 50 at
        // depth 50.
        const float s = z;  // the view spans -z..z at depth z
        const float corners[4][2] = {{x0 * s, -s}, {x1 * s, -s}, {x1 * s, s}, {x0 * s, s}};
        // Two triangles that share the diagonal from corner 0 to corner 2.
        for (int i : {0, 1, 2, 0, 2, 3}) v.push_back({corners[i][0], corners[i][1], z, colour, 0xFF000000u, 0, 0, 0, 0});
        ASSERT_TRUE(device->draw_triangle_list(v.data(), 6));
    };
    square(-1.1f, 1.1f, 50, argb({255, 0, 0}));
    square(0, 1.1f, 10, argb({0, 255, 0}));
    square(-1.1f, 1.1f, 80, argb({0, 0, 255}));
    const std::vector<std::uint16_t> p = picture();
    EXPECT_TRUE(near565(decode(p[8 * W + 2]), {255, 0, 0}));
    EXPECT_TRUE(near565(decode(p[8 * W + 13]), {0, 255, 0}));
    // Positive x is to the right and positive y is up: the top row is the view's top.
    EXPECT_TRUE(near565(decode(p[0 * W + 13]), {0, 255, 0}));
}

TEST_F(GlCard, ScreenQuadsKeepTheirTopAndLeftPixelsAndLoseTheOthers) {
    device->clear(true, true, 0, 1);
    // Corners on pixel centres (4, 2) and (8, 6): columns 4..7 and rows 2..5, at the front depth.
    vxcard::screen_vertex v[4] = {};
    // Whole numbers put the edges right on pixel centres, where fill avoids them by half a pixel.
    // The rule for such ties lets neighbouring quads meet without a gap or a pixel drawn twice.
    const float xs[4] = {4, 8, 8, 4}, ys[4] = {2, 2, 6, 6};
    for (int i = 0; i < 4; ++i) v[i] = {xs[i], ys[i], 0, 1, argb({255, 255, 255}), 0xFF000000u, 0, 0, 0, 0};
    ASSERT_TRUE(device->draw_fan(v, 4));
    const std::vector<std::uint16_t> p = picture();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Column 4 and row 2 belong to the quad, column 8 and row 6 do not: 8 - 4 = 4 each
            // way, 16 pixels lit.
            const bool inside = x >= 4 && x < 8 && y >= 2 && y < 6;
            EXPECT_EQ(p[y * W + x] != 0, inside) << x << ", " << y;
        }
}

}  // namespace
