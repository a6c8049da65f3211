#pragma once
// Screen rectangles on the card: a bitmap laid over a block of the card's picture, as backgrounds
// and overlays draw it. Screen vertices, no fog, a depth of their own.
struct bitmap_texture;

// Draws the bitmap over the pixels [x0, x1) x [y0, y1) of the card's picture (clamped to it), with
// the texture coordinates (u0, v0) at the top-left pixel's outer corner and (u1, v1) at the
// bottom-right one's: each pixel centre samples the matching point of the texture. White, or the
// atmosphere's colour with `tinted`. The bitmap goes onto the card first when it has no texture.
// 0 when drawn; -1 when nothing was (an empty rectangle, no card, no texture).
int card3d_draw_bitmap_rect(bitmap_texture *bitmap, double depth, int x0, int y0, double u0, double v0, int x1,
                            int y1, double u1, double v1, bool tinted);
// The same with the rectangle as fractions of the card's picture (corner and size) and the texture
// rectangle from `start` to `end`; far behind the world (depth 60000) and tinted.
int card3d_draw_background_rect(bitmap_texture *bitmap, const double corner[2], const double size[2],
                                const double start[2], const double end[2]);
