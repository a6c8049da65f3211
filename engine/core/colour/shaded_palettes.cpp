/*
 * Builds tables of 16-bit colours, one row per shading level, by brightening a colour below the
 * normal level and blending it towards the fog colour above it. Palettes and average colours go
 * through the same per-channel shading, while single pixels are shaded by a variant that rounds
 * differently. Nearest-colour searches lead back from colours to palette indices. The results are
 * packed in the current pixel format, so they have to be built again when it changes.
 */
#include "core/colour/shaded_palettes.h"

#include <cmath>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/colour/pixel16.h"

namespace {

// The range is tested while the value is still a double, because brightening can multiply a
// channel by up to 4 and overrun its bits.
int limit_to(const pixel16_channel &c, double value) {
    if (value < 0) return 0;
    return value > c.top() ? c.top() : static_cast<int>(value);
}

// One channel at pixel precision shaded to a level, with floor(x + 0.5) rounding.
int shade_channel(const pixel16_channel &c, int value, int fog, int level, int level_count, int normal_level) {
    int v = (value & 0xFF) >> (8 - c.bits);
    int f = (fog & 0xFF) >> (8 - c.bits);
    double shaded;
    if (level < normal_level) {
        // The factor runs from 4 at level 0 down to 1 at the normal level. With normal level 8, a
        // channel value of 10 at level 4 becomes 10 * 2.5 = 25.
        shaded = v * (4.0 - 3.0 * level / normal_level);
    } else {
        // The weight is 1 at the normal level, so the two branches join without a step. With 32
        // levels and normal level 8, level 20 gives 12 / 24, half colour and half fog. The last
        // level still keeps 1 / 24 of the colour.
        double w = static_cast<double>(level_count - level) / (level_count - normal_level);
        shaded = w * v + (1.0 - w) * f;
    }
    return limit_to(c, std::floor(shaded + 0.5));
}

std::uint16_t shade_colour(int r, int g, int b, int fog_r, int fog_g, int fog_b, int level, int level_count,
                           int normal_level) {
    const pixel16_format &f = current_pixel16_format;
    return static_cast<std::uint16_t>(
        (shade_channel(f.red, r, fog_r, level, level_count, normal_level) << f.red.shift) |
        (shade_channel(f.green, g, fog_g, level, level_count, normal_level) << f.green.shift) |
        (shade_channel(f.blue, b, fog_b, level, level_count, normal_level) << f.blue.shift));
}

// A count above the normal level keeps the divisor of the fog weight positive.
bool levels_are_sound(int level_count, int normal_level) {
    return level_count > normal_level && normal_level > 0;
}

}  // namespace

int jbm_build_palettes(const unsigned char *rgb_palette, int count, std::uint16_t **levels, int level_count,
                       int normal_level, int fog_r, int fog_g, int fog_b) {
    if (!rgb_palette || !levels || count < 0 || !levels_are_sound(level_count, normal_level)) return -1;
    for (int level = 0; level < level_count; ++level) {
        // A missing row ends the work here, with the rows before it already written.
        if (!levels[level]) return -1;
        for (int i = 0; i < count; ++i) {
            const unsigned char *c = rgb_palette + 3 * i;
            levels[level][i] = shade_colour(c[0], c[1], c[2], fog_r, fog_g, fog_b, level, level_count, normal_level);
        }
    }
    return 0;
}

int jbm_build_average_color_levels(int r, int g, int b, std::uint16_t *out, int level_count, int normal_level,
                                   int fog_r, int fog_g, int fog_b) {
    if (!out || !levels_are_sound(level_count, normal_level)) return -1;
    for (int level = 0; level < level_count; ++level)
        out[level] = shade_colour(r, g, b, fog_r, fog_g, fog_b, level, level_count, normal_level);
    return 0;
}

// Works on the channel values of a packed pixel without widening them to 8 bits. The fog side
// drops the fraction, so a blend of 2.5 gives 2 where shade_channel gives 3; the two can differ by
// one step for the same colour.
std::uint16_t compute_rgb16_for_intensity_level(int level, std::uint16_t pixel, int fog_r, int fog_g, int fog_b) {
    const pixel16_format &f = current_pixel16_format;
    const pixel16_channel *channels[3] = {&f.red, &f.green, &f.blue};
    const int fog[3] = {fog_r, fog_g, fog_b};
    int result = 0;
    for (int i = 0; i < 3; ++i) {
        const pixel16_channel &c = *channels[i];
        int v = (pixel & c.mask()) >> c.shift;
        int fv = (fog[i] & 0xFF) >> (8 - c.bits);
        double shaded;
        // The factor 0.375 is 3 / 8, so the brightening reaches 1 at level 8.
        if (level < normal_palette) {
            shaded = (4.0 - 0.375 * level) * v + 0.5;
        } else {
            double w = static_cast<double>(number_of_palettes - level) / (number_of_palettes - normal_palette);
            shaded = (1.0 - w) * fv + w * v;  // truncated, without a rounding term
        }
        result |= limit_to(c, std::trunc(shaded)) << c.shift;
    }
    return static_cast<std::uint16_t>(result);
}

int change_palettes(shaded_palettes *image, int fog_r, int fog_g, int fog_b) {
    if (!image) {
        reportf("change_palettes: very weird\n");
        return -1;
    }
    // One block holds all the rows and is kept in the image for later calls. A block already there
    // is reused without a size check, so it must fit the present palette_size.
    if (!image->pixels && image->palette_size > 0) {
        image->pixels = static_cast<std::uint16_t *>(
            j_alloc(sizeof(std::uint16_t) * number_of_palettes * static_cast<size_t>(image->palette_size)));
        if (!image->pixels) return -1;
    }
    // The row pointers are set again on each call, so they follow the block even if pixels was
    // replaced.
    if (image->pixels)
        for (int level = 0; level < number_of_palettes; ++level)
            image->levels[level] = image->pixels + static_cast<size_t>(level) * image->palette_size;
    if (image->rgb_palette && image->pixels)
        jbm_build_palettes(image->rgb_palette, image->palette_size, image->levels, number_of_palettes,
                           image->normal_level, fog_r, fog_g, fog_b);
    // The average colour needs no palette, so its levels are built even for an image without
    // pixels.
    jbm_build_average_color_levels(image->average_rgb[0], image->average_rgb[1], image->average_rgb[2],
                                   image->average_levels, number_of_palettes, image->normal_level, fog_r, fog_g,
                                   fog_b);
    image->fog_rgb[0] = static_cast<unsigned char>(fog_r);
    image->fog_rgb[1] = static_cast<unsigned char>(fog_g);
    image->fog_rgb[2] = static_cast<unsigned char>(fog_b);
    return 0;
}

// The offsets and the stride let one search serve entries of different sizes and byte orders. It
// compares squared distances and answers 0 for an empty list, the same as for a match at the first
// entry.
int nearest_entry_index(const unsigned char *entries, int count, int stride, int red_at, int green_at, int blue_at,
                        int r, int g, int b) {
    if (!entries || count <= 0) return 0;
    int best = 0;
    long best_distance = -1;
    for (int i = 0; i < count; ++i) {
        const unsigned char *e = entries + static_cast<size_t>(i) * stride;
        long dr = e[red_at] - r, dg = e[green_at] - g, db = e[blue_at] - b;
        long d = dr * dr + dg * dg + db * db;
        // The negative start value accepts the first entry whatever its distance; the strict
        // comparison then keeps the lowest index among equals.
        if (best_distance < 0 || d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

int palette_find_nearest_index(const unsigned char *rgb_palette, int count, int r, int g, int b) {
    return nearest_entry_index(rgb_palette, count, 3, 0, 1, 2, r, g, b);
}

// The table needs 65536 bytes, one for each possible pixel value, and indices must fit a byte, so
// at most 256 palette entries can be told apart. It holds only for the pixel format and palette it
// was built with.
void build_pixel16_to_index_table(unsigned char *table, const unsigned char *rgb_palette, int count) {
    if (!table) return;
    for (int v = 0; v < 65536; ++v) {
        int r, g, b;
        convert_pixel16_to_rgb(static_cast<std::uint16_t>(v), &r, &g, &b);
        table[v] = static_cast<unsigned char>(palette_find_nearest_index(rgb_palette, count, r, g, b));
    }
}
