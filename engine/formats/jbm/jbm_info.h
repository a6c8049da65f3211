#pragma once
// The engine's paletted image: at most 256 colours, one palette index per pixel, with the 32 shaded
// palettes the software renderer draws with. Every bitmap of the bitmaps table holds one.
//
// The pixels are kept in the layout of a .jbm file: an 8-byte header (16-bit type 7, 16-bit width,
// 32-bit height) followed by width x height indices, top row first, no row padding. In an image with
// a transparent index the pixels of the transparent colour hold 255.
#include <cstddef>
#include <cstdint>

#include "core/colour/shaded_palettes.h"

constexpr int jbm_type_256 = 7;     // paletted, 8 bits per pixel
constexpr int jbm_type_64k = 10;    // 16-bit pixels, no palette
constexpr int jbm_header_size = 8;  // type, width, 32-bit height
constexpr int jbm_largest_side = 65535;
constexpr int jbm_transparent_pixel = 255;
// The most pixels an image may have: its data size (header and pixels) is an int.
constexpr long long jbm_largest_pixel_count = 0x7FFFFFFF - jbm_header_size;

struct jbm_info {
    char *name = nullptr;          // upper-case path of the bitmap without extension (j_alloc'd)
    unsigned char *data = nullptr; // .jbm layout: header then pixels (j_alloc'd)
    int data_size = 0;             // bytes of data
    std::uint16_t type = 0;        // jbm_type_256 (or jbm_type_64k)
    std::uint16_t width = 0, height = 0;
    // The size of the image this one was resampled from; the own size for an image read from a file.
    std::uint16_t first_width = 0, first_height = 0;
    int width_exponent = 0, height_exponent = 0;  // k with 2^k = side, -1 for no power of two
    int transparent_index = -1;    // -1: none
    // 1 when the palette still holds the transparent colour at the transparent index (images read
    // from files); 0 for resampled images, whose palettes hold only the colours in use.
    int transparent_slot = 1;
    unsigned char transparent_rgb[3] = {};  // r, g, b of the transparent palette entry
    // The palette: rgb palette (palette_size x r, g, b), the one block of 32 x palette_size 16-bit
    // pixels with the 32 level pointers into it, the normal level, the average colour (r, g, b) and
    // its 32 shaded pixels, and the fog colour the levels were built with. All j_alloc'd.
    shaded_palettes palettes;
};

// Puts a record into the state of a new image: zero, transparent index -1, transparent slot 1,
// normal level 8, average colour (128, 128, 128). Frees nothing (see jbm_info_free).
void jbm_info_init(jbm_info *info);
// Frees the data, the level block, the rgb palette and the name, and leaves the record as
// jbm_info_init makes it. The record itself stays the caller's. NULL does nothing.
void jbm_info_free(jbm_info *info);
// A new j_alloc'd record in the state of jbm_info_init; NULL when memory runs out.
jbm_info *jbm_info_new();
// jbm_info_free and then the record itself (for records of jbm_info_new and jbm_resize).
void jbm_info_delete(jbm_info *info);

// Stores an upper-case copy of the name (the old one is freed after the copy was made).
// 0, or -1 ("set_jbm_info_name: got null params\n", "set_jbm_info_name: mem alloc failed\n").
int set_jbm_info_name(jbm_info *info, const char *name);
// One zeroed block of 32 x n 16-bit values with the 32 level pointers into it (an old block is
// freed); palette_size becomes n. 0, or -1 ("jbm_allocate_palettes: cant alloc mem for palettes\n",
// also for n outside 1..256).
int jbm_allocate_palettes(jbm_info *info, int n);
// The mean colour of all pixels (integer division), pixels equal to the transparent index left out;
// every pixel transparent gives (255, 0, 0). rgb_palette holds palette_size x (r, g, b); a pixel at or
// past palette_size counts as black. 0, or -1 for an image without pixels
// ("get_average_rgb: Error, No Pixels in bitmap !!\n") or bad arguments.
int get_average_rgb(const unsigned char *rgb_palette, const jbm_info *info, int *r, int *g, int *b);
// Every pixel equal to old_index becomes new_index.
void jbm_replace_palette_index(jbm_info *info, int old_index, int new_index);
// Sets type, width, height, exponents and first size from the header of the image's data.
// The data must be at least jbm_header_size bytes; height is the low 16 bits of the 32-bit field.
void jbm_info_set_sizes_from_header(jbm_info *info);

// The first three header fields of a .jbm image (at least jbm_header_size bytes; height is the low
// 16 bits of its 32-bit field).
int jbm_get_type(const unsigned char *image);
int jbm_get_width(const unsigned char *image);
int jbm_get_height(const unsigned char *image);
// Writes an 8-byte .jbm header.
void jbm_put_header(unsigned char *image, int type, int width, int height);
