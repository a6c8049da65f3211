/*
 * Draws a bitmap as a flat rectangle on the card's picture. The background version turns fractions
 * into pixels and passes them on to the pixel version, which clips the rectangle, cuts the texture
 * coordinates to match and builds four screen vertices. Those go out as one fan with a fill made
 * from the bitmap, which is loaded onto the card first if it has no texture yet.
 */
#include "services/card/card_rects.h"

#include <algorithm>
#include <cmath>

#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "services/card/card3d.h"
#include "services/card/card_frame.h"
#include "services/card/card_layers.h"
#include "services/card/card_pipeline.h"
#include "services/card/card_textures.h"

namespace {
// Far enough behind every polygon of a world.
constexpr double background_depth = 60000;
}  // namespace

int card3d_draw_bitmap_rect(bitmap_texture *bitmap, double depth, int x0, int y0, double u0, double v0, int x1,
                            int y1, double u1, double v1, bool tinted) {
    if (!card3d.pipe || !bitmap || x1 <= x0 || y1 <= y0) return -1;
    if (!bitmap->card_texture && card3d_load_a_bitmap(bitmap) != 0) return -1;
    // Clamped to the picture, the texture coordinates cut in proportion.
    const int w = card3d.render_width, h = card3d.render_height;
    // Texture step per pixel, taken from the unclipped rectangle so that clipping does not stretch
    // the picture. With x0 = -10, x1 = 90 and u from 0 to 1 the step is 0.01, and the left edge
    // clipped to 0 starts at u = 0.1.
    const double du = (u1 - u0) / (x1 - x0), dv = (v1 - v0) / (y1 - y0);
    const int cx0 = std::max(x0, 0), cy0 = std::max(y0, 0), cx1 = std::min(x1, w), cy1 = std::min(y1, h);
    if (cx1 <= cx0 || cy1 <= cy0) return -1;
    const double a[2] = {u0 + du * (cx0 - x0), v0 + dv * (cy0 - y0)};
    const double b[2] = {u0 + du * (cx1 - x0), v0 + dv * (cy1 - y0)};

    // A depth of at least 1 avoids a division by zero and keeps 1 - 1 / d within 0 to 1.
    const double d = std::max(depth, 1.0);
    std::uint32_t colour = 0xFFFFFFFFu;
    if (tinted) {
        const unsigned char *rgb = render_settings.atmosphere_rgb;
        colour = 0xFF000000u | static_cast<std::uint32_t>(rgb[0]) << 16 | rgb[1] << 8 | rgb[2];
    }
    // Screen vertices take pixel centres on integers: the outer corners lie half a pixel out.
    const double xs[4] = {cx0 - 0.5, cx1 - 0.5, cx1 - 0.5, cx0 - 0.5};
    const double ys[4] = {cy0 - 0.5, cy0 - 0.5, cy1 - 0.5, cy1 - 0.5};
    const double us[4] = {a[0], b[0], b[0], a[0]};
    const double vs[4] = {a[1], a[1], b[1], b[1]};
    vxcard::screen_vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        vxcard::screen_vertex &v = quad[i];
        v.x = static_cast<float>(xs[i]);
        v.y = static_cast<float>(ys[i]);
        // Farther means closer to 1: depth 2 gives 0.5 and 60000 about 0.99998.
        v.z = static_cast<float>(1 - 1 / d);
        v.rhw = static_cast<float>(1 / d);
        v.diffuse = card3d_eye_colour(colour);
        v.specular = 0xFF000000u;  // no fog
        v.u = static_cast<float>(us[i]);
        v.v = static_cast<float>(vs[i]);
        v.u2 = v.v2 = 0;
    }
    card_fill fill;
    fill.glass_code = card3d_eye_glass(0);
    fill.texture = static_cast<vxcard::texture *>(bitmap->card_texture);
    fill.transparent = bitmap_texture_get_transparent_index(bitmap) >= 0;
    card3d_draw_screen_fan(fill, quad, 4);
    return 0;
}

int card3d_draw_background_rect(bitmap_texture *bitmap, const double corner[2], const double size[2],
                                const double start[2], const double end[2]) {
    const int w = card3d.render_width, h = card3d.render_height;
    // Both edges are rounded, not the size, so rectangles that share an edge meet without a gap:
    // on a width of 101, an edge at 0.5 is pixel 51 for both.
    const int x0 = static_cast<int>(std::lround(corner[0] * w)), y0 = static_cast<int>(std::lround(corner[1] * h));
    const int x1 = static_cast<int>(std::lround((corner[0] + size[0]) * w));
    const int y1 = static_cast<int>(std::lround((corner[1] + size[1]) * h));
    return card3d_draw_bitmap_rect(bitmap, background_depth, x0, y0, start[0], start[1], x1, y1, end[0], end[1], true);
}
