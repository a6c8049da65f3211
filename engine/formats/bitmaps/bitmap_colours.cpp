/*
 * Translates between RGB colours and a bitmap's palette indices, and changes single palette
 * entries. Reading goes through the 16-bit normal palette, while a change is written to each
 * shaded level that exists. The transparent colour is kept apart from the palette and may match
 * none of its slots, so the lookups treat it separately.
 */
#include "formats/bitmaps/bitmap_colours.h"

#include "core/world/world_state.h"
#include "core/colour/pixel16.h"
#include "core/colour/shaded_palettes.h"

namespace {

// Farther than any two colours: the first entry always replaces it.
constexpr long no_distance_yet = 600000;

// The squared distance is enough, since results are only compared. Its maximum for 8-bit channels
// is 3 * 255 * 255 = 195075.
long distance(int r1, int g1, int b1, int r2, int g2, int b2) {
    return static_cast<long>(r1 - r2) * (r1 - r2) + static_cast<long>(g1 - g2) * (g1 - g2) +
           static_cast<long>(b1 - b2) * (b1 - b2);
}

}  // namespace

// Returns -1 and leaves the outputs untouched for a null bitmap or one without a transparent
// index.
int bitmap_get_transparent_rgb(const bitmap_texture *t, int *r, int *g, int *b) {
    const int index = t ? t->image.transparent_index : -1;
    if (index < 0) return -1;
    const std::uint16_t *palette = bitmap_texture_get_normal_palette(t);
    if (palette && index < t->image.palettes.palette_size) {
        convert_pixel16_to_rgb(palette[index], r, g, b);
    } else {
        // A resampled palette keeps only the colours in use: the stored colour is the answer.
        *r = t->image.transparent_rgb[0];
        *g = t->image.transparent_rgb[1];
        *b = t->image.transparent_rgb[2];
    }
    return 0;
}

// The comparison is strict, so among equally close entries the lowest index wins. `t` must not be
// null.
int bitmap_rgb_color_to_index(const bitmap_texture *t, int r, int g, int b) {
    const std::uint16_t *palette = bitmap_texture_get_normal_palette(t);
    int best = 0;
    long best_distance = no_distance_yet;
    for (int i = 0; palette && i < t->image.palettes.palette_size; ++i) {
        int pr, pg, pb;
        convert_pixel16_to_rgb(palette[i], &pr, &pg, &pb);
        const long d = distance(r, g, b, pr, pg, pb);
        if (d < best_distance) best_distance = d, best = i;
    }
    // The transparent colour must be strictly closer than the best entry; on a tie the palette
    // index is returned. bitmap_index_to_rgb rejects the palette_size returned here.
    if (t->image.transparent_index >= 0) {
        const unsigned char *c = t->image.transparent_rgb;
        // One past the last entry: the colour of no palette slot.
        if (distance(r, g, b, c[0], c[1], c[2]) < best_distance) return t->image.palettes.palette_size;
    }
    return best;
}

int bitmap_index_to_rgb(const bitmap_texture *t, int index, unsigned char *r, unsigned char *g, unsigned char *b) {
    *r = *g = *b = 0;
    const std::uint16_t *palette = bitmap_texture_get_normal_palette(t);
    if (!palette || index < 0 || index >= t->image.palettes.palette_size) return -1;
    int pr, pg, pb;
    convert_pixel16_to_rgb(palette[index], &pr, &pg, &pb);
    *r = static_cast<unsigned char>(pr);
    *g = static_cast<unsigned char>(pg);
    *b = static_cast<unsigned char>(pb);
    return 0;
}

int bitmap_set_palette_color(bitmap_texture *t, int index, int r, int g, int b) {
    shaded_palettes &p = t->image.palettes;
    if (index < 0 || index >= p.palette_size) return -1;
    std::uint16_t shaded[number_of_palettes];
    const unsigned char *fog = render_settings.atmosphere_rgb;
    // The shades are computed into a local array first, so a failure leaves the palettes
    // unchanged.
    if (jbm_build_average_color_levels(r, g, b, shaded, number_of_palettes, normal_palette, fog[0], fog[1], fog[2]) != 0)
        return -1;
    // Levels without a palette are skipped.
    for (int level = 0; level < number_of_palettes; ++level)
        if (p.levels[level]) p.levels[level][index] = shaded[level];
    return 0;
}
