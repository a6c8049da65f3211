#pragma once
// Reading and changing the colours of a bitmap's palette, as the exports see them: at the precision
// of the 16-bit pixels the bitmap is drawn with.
#include "formats/bitmaps/bitmap_texture.h"

// With a transparent index t: entry t of the normal-level palette (past the palette: the stored
// transparent colour) into r, g, b and 0; without one -1, outputs untouched.
int bitmap_get_transparent_rgb(const bitmap_texture *bitmap, int *r, int *g, int *b);
// The nearest palette index (the lower of equal distances); with a transparent index, the palette
// size (one past the last entry) when the stored transparent colour is strictly nearer than every
// entry.
int bitmap_rgb_color_to_index(const bitmap_texture *bitmap, int r, int g, int b);
// Outputs 0 first; -1 for an index not below the palette size; else the entry and 0.
int bitmap_index_to_rgb(const bitmap_texture *bitmap, int index, unsigned char *r, unsigned char *g,
                        unsigned char *b);
// Rebuilds entry `index` of all 32 level palettes for the colour and the current fog colour. 0, -1.
int bitmap_set_palette_color(bitmap_texture *bitmap, int index, int r, int g, int b);
