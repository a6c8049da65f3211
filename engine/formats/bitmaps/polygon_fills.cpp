// What a polygon is filled with: a colour, a bitmap of the table, a second bitmap, and the bitmap
// re-laid in the other bitmap's coordinates that merging a light map needs.
#include <cmath>
#include <utility>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "core/colour/pixel16.h"
#include "core/colour/shaded_palettes.h"

namespace {

int wrap_texel(double c, int n) {
    if (c < 0) c -= std::floor(c);
    const double scaled = std::floor(c * n);
    if (!(scaled >= 0) || scaled > 1e15) return 0;
    return static_cast<int>(static_cast<long long>(scaled) % n);
}

}  // namespace

void polygon_set_color_fill(polygon *poly, int r, int g, int b) {
    if (!poly) return;
    polygon_set_bitmap_name(poly, nullptr);
    poly->bitmap = nullptr;
    poly->set_rare(&polygon_rare::anim, nullptr);
    poly->has_animation = 0;
    poly->draw_type = DRAW_TYPE_COLOUR_FILL;
    if (r >= 0 && g >= 0 && b >= 0) {
        poly->rgb[0] = r & 0xFF;
        poly->rgb[1] = g & 0xFF;
        poly->rgb[2] = b & 0xFF;
        poly->pixel = static_cast<std::int16_t>(convert_rgb_to_pixel16(r & 0xFF, g & 0xFF, b & 0xFF));
    }
    polygon_update_family(poly);
}

void polygon_take_bitmap_colour(polygon *poly, const bitmap_texture *t) {
    const unsigned char *rgb = t->image.palettes.average_rgb;
    for (int i = 0; i < 3; ++i) poly->rgb[i] = rgb[i];
    poly->pixel = static_cast<std::int16_t>(convert_rgb_to_pixel16(rgb[0], rgb[1], rgb[2]));
}

void polygon_set_bitmap_fill(polygon *poly, bitmap_texture *t) {
    if (!poly || !t) return;
    polygon_set_bitmap_name(poly, bitmap_texture_get_name(t));
    poly->bitmap = t;
    poly->set_rare(&polygon_rare::anim, nullptr);
    poly->has_animation = 0;
    poly->transparent_index = bitmap_texture_get_transparent_index(t);
    // The colour a load of the world gives the polygon: a save writes it, and the world opened
    // again keeps the colour it was saved with.
    polygon_take_bitmap_colour(poly, t);
    polygon_update_draw_type(poly);
    polygon_update_family(poly);
}

void polygon_set_second_bitmap(polygon *poly, bitmap_texture *t) {
    if (!poly) return;
    // The name goes with the texture, so that a save writes what the polygon shows.
    const char *name = bitmap_texture_get_name(t);
    if (name || poly->rare().second_bitmap_name) j_duplicate_name(&poly->rare_to_write().second_bitmap_name, name);
    poly->set_rare(&polygon_rare::second_bitmap, t);
    for (polygon *patch = poly->rare().next_patch; patch; patch = patch->rare().next_patch)
        patch->rare_to_write().second_bitmap = t;
}

int polygon_switch_bitmaps(polygon *poly) {
    if (!poly) return -1;
    bitmap_texture *kept = poly->bitmap;
    if (poly->rare().second_bitmap)
        polygon_set_bitmap_fill(poly, poly->rare().second_bitmap);
    else
        polygon_set_color_fill(poly, poly->rgb[0], poly->rgb[1], poly->rgb[2]);
    polygon_set_second_bitmap(poly, kept);
    for (point *p = poly->points; p; p = p->next) {
        std::swap(p->u, p->u2);
        std::swap(p->v, p->v2);
    }
    return 0;
}

bitmap_texture *polygon_create_bitmap_to_match_lightmap_coords(polygon *poly, int width, int height, int which) {
    constexpr const char *caller = "polygon_create_bitmap_to_match_lightmap_coords";
    if (!poly || poly->num_points < 3) return nullptr;
    width = bitmap_texture_get_power_of_two_number(width, power_of_two_nearest);
    height = bitmap_texture_get_power_of_two_number(height, power_of_two_nearest);
    bitmap_texture *source = which == 1 ? poly->bitmap : poly->rare().second_bitmap;
    if (!source || width < 1 || height < 1) {
        reportf("%s: bad params\n", caller);
        return nullptr;
    }
    // The target frame is the other bitmap's coordinates; the source is read through its own.
    const int target_u = which == 1 ? COORD_U2 : COORD_U, source_u = which == 1 ? COORD_U : COORD_U2;
    // Both coordinate pairs are linear over the plane: from three corners, a target point (s, t)
    // gives the weights a, b of the corners' steps, and the same weights give the source (u, v).
    const point *p0 = poly->points, *p1 = p0->next, *p2 = p1->next;
    const double s0 = point_coord(p0, target_u), t0 = point_coord(p0, target_u + 1);
    const double ds1 = point_coord(p1, target_u) - s0, dt1 = point_coord(p1, target_u + 1) - t0;
    const double ds2 = point_coord(p2, target_u) - s0, dt2 = point_coord(p2, target_u + 1) - t0;
    const double det = ds1 * dt2 - ds2 * dt1;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) {
        reportf("%s: internal error1\n", caller);
        return nullptr;
    }
    const double u0 = point_coord(p0, source_u), v0 = point_coord(p0, source_u + 1);
    const double du1 = point_coord(p1, source_u) - u0, dv1 = point_coord(p1, source_u + 1) - v0;
    const double du2 = point_coord(p2, source_u) - u0, dv2 = point_coord(p2, source_u + 1) - v0;

    bitmap_texture *result = bitmap_texture_duplicate(&shared_tables.bitmaps, source, width, height);
    if (!result) return nullptr;
    const unsigned char *from = bitmap_texture_get_pixels(source);
    unsigned char *to = bitmap_texture_get_pixels(result);
    const int ws = source->image.width, hs = source->image.height;
    const shaded_palettes &sp = source->image.palettes, &rp = result->image.palettes;
    const bool transparent = source->image.transparent_index >= 0;
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const double ds = (i + 0.5) / width - s0, dt = (j + 0.5) / height - t0;
            const double a = (ds * dt2 - ds2 * dt) / det, b = (ds1 * dt - ds * dt1) / det;
            const double u = u0 + a * du1 + b * du2, v = v0 + a * dv1 + b * dv2;
            const int index = from[static_cast<std::size_t>(wrap_texel(v, hs)) * ws + wrap_texel(u, ws)];
            unsigned char &out = to[static_cast<std::size_t>(j) * width + i];
            if (transparent && index == 255) {
                out = 255;
                continue;
            }
            const unsigned char black[3] = {0, 0, 0};
            const unsigned char *c = index < sp.palette_size && sp.rgb_palette ? sp.rgb_palette + 3 * index : black;
            out = static_cast<unsigned char>(palette_find_nearest_index(rp.rgb_palette, rp.palette_size, c[0], c[1], c[2]));
        }
    }
    return result;
}
