#pragma once
// Merging a bitmap with one colour: what a colour-filled polygon's light map becomes when it is
// merged into the polygon.
#include "formats/bitmaps/bitmap_texture.h"

// A new bitmap of the world's table: every pixel of `bitmap` merged with the colour rgb channel by
// channel (texture_merge_two_pixels with the mode and the weights); pixels of the transparent index
// keep the bitmap's transparent colour. Level 0 limits every channel to 0..255; another level scales
// the merged channels so that the largest becomes the level (-1: the brightest of the palette
// entries' means and of the colour's mean), and a scaled channel out of 0..255 is limited with the
// line "VORNIX_bitmap_merge: an insignificant internal error1 (<channel> channel)" once per
// channel. Named "merge_<bitmap's title>_rgb<r>_<g>_<b>" (made unique). nullptr (reported under
// `caller`) for a NULL bitmap, an unknown mode, weights that are not finite, or when the result
// cannot be made.
bitmap_texture *bitmap_merge_with_colour(const char *caller, bitmap_texture *bitmap, const int *rgb, int mode,
                                         double weight1, double weight2, int level);
