#pragma once
// The 32 shading levels of a bitmap: each level is a palette of ready-made 16-bit pixels. Levels
// below the normal level brighten the colours, the normal level shows them, the levels above fade
// them towards the fog colour.
#include <cstdint>

constexpr int number_of_palettes = 32;
constexpr int normal_palette = 8;

// The shading part of a bitmap image: built once per fog colour, looked up at draw time.
struct shaded_palettes {
    unsigned char *rgb_palette = nullptr;         // palette_size x (r, g, b)
    int palette_size = 0;
    std::uint16_t *pixels = nullptr;              // number_of_palettes x palette_size, j_alloc'd
    std::uint16_t *levels[number_of_palettes] = {};
    int normal_level = normal_palette;
    unsigned char average_rgb[3] = {};
    std::uint16_t average_levels[number_of_palettes] = {};
    unsigned char fog_rgb[3] = {};                // the fog colour they were last built with
};

// Fills level_count palettes of `count` pixels each; 0 (-1 for bad arguments).
int jbm_build_palettes(const unsigned char *rgb_palette, int count, std::uint16_t **levels, int level_count,
                       int normal_level, int fog_r, int fog_g, int fog_b);
int jbm_build_average_color_levels(int r, int g, int b, std::uint16_t *out, int level_count, int normal_level,
                                   int fog_r, int fog_g, int fog_b);
// One pixel shaded to a level of the 32 (normal level 8).
std::uint16_t compute_rgb16_for_intensity_level(int level, std::uint16_t pixel, int fog_r, int fog_g, int fog_b);

// Rebuilds the palettes and the average-colour levels for a fog colour and keeps that colour.
// Allocates the pixel block when the image has none yet. 0, or -1 with a report.
int change_palettes(shaded_palettes *image, int fog_r, int fog_g, int fog_b);

// Index of the nearest palette colour (squared distance; the first of equals); 0 for an empty palette.
int palette_find_nearest_index(const unsigned char *rgb_palette, int count, int r, int g, int b);
// The same search over palette entries of any layout: `stride` bytes apart, with red, green and
// blue at the given offsets inside an entry.
int nearest_entry_index(const unsigned char *entries, int count, int stride, int red_at, int green_at, int blue_at,
                        int r, int g, int b);
// For every 16-bit value, the nearest palette index of its colour (table of 65536 bytes).
void build_pixel16_to_index_table(unsigned char *table, const unsigned char *rgb_palette, int count);
