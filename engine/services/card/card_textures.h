#pragma once
// Bitmaps as card textures: each bitmap of the table gets a texture fitted to the device's limits
// (resampled in memory), 5-6-5, or 1-5-5-5 with the transparent texels' alpha cleared.
struct bitmap_texture;

// Gives every bitmap of the table a texture; the hooks then give new bitmaps theirs.
void card3d_load_bitmaps();
// 0, or -1 with the reason reported (the bitmap is then drawn as colour fill).
int card3d_load_a_bitmap(bitmap_texture *texture);
// Takes every bitmap's texture back (before the device goes).
void card3d_release_bitmaps();
