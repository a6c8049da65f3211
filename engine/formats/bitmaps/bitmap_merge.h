#pragma once
// Merging two bitmaps pixel by pixel into a new bitmap of the table, and the channel arithmetic it
// shares with the polygon exports.
#include <string>
#include <vector>

#include "formats/bitmaps/bitmap_texture.h"

// Merge modes: 1 weighted sum a w1 + b w2 + e; 2 product a b w1 / 255 + e.
constexpr int merge_mode_sum = 1;
constexpr int merge_mode_product = 2;

inline bool merge_mode_is_known(int mode) { return mode == merge_mode_sum || mode == merge_mode_product; }

// The checks every merge makes of its mode and weights: false, reported under `caller`, for an
// unknown mode or a weight that is not finite.
bool merge_arguments_are_usable(const char *caller, int mode, double weight1, double weight2);

// The channel result, truncated toward zero and not limited to 0..255. An unknown mode reports
// "texture_merge_two_pixels_element: unsupported merging function" and gives 0.
int texture_merge_two_pixels_element(unsigned char a, unsigned char b, int mode, double weight1, double weight2,
                                     unsigned char added);
// The three channel results (r first) into out.
void texture_merge_two_pixels(const unsigned char *colour1, const unsigned char *colour2, int mode, double weight1,
                              double weight2, const unsigned char *added, int *out);

// A new bitmap of the world's table: b1 and b2 merged pixel by pixel (a smaller one is first resampled
// to the larger width and height; the resized copies stay in the table). Level 0 limits every channel
// to 0..255; another level scales the merged channels so that the largest becomes the level (-1: the
// brightest palette entry of the two). A merge asked again with the same bitmaps, mode, weights and
// level gives the same bitmap while it is in the table. nullptr (reported once, under `caller`) for
// an unknown mode, weights that are not finite, or when the result cannot be made.
bitmap_texture *bitmap_merge(const char *caller, bitmap_texture *b1, bitmap_texture *b2, int mode, double weight1,
                             double weight2, int level);

// The merged picture of two bitmaps of the same size: width x height x (r, g, b), rows top first.
// The mode must be known and the weights finite (bitmap_merge checks them). clamped[i] (when given)
// tells whether a scaled channel i fell outside 0..255 and was limited.
std::vector<unsigned char> bitmap_merge_pixels(const bitmap_texture *b1, const bitmap_texture *b2, int mode,
                                               double weight1, double weight2, int level,
                                               bool clamped[3] = nullptr);

// Writes a merged 24-bit picture into a fresh scratch folder, never beside the user's files, and
// loads it into the world's table under `title`; the folder goes afterwards with any side file of
// the load. NULL when the picture cannot be made, written or loaded.
bitmap_texture *load_merged_picture(const std::vector<unsigned char> &rgb, int width, int height,
                                    const std::string &title);
