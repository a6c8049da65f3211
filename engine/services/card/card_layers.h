#pragma once
// Layers on the card: polygons whose points are percentages of the picture (0 to 100 across and
// down from the top-left corner), drawn over the world at a depth.
#include "services/card/card_pipeline.h"

struct polygon;

// Draws one layer polygon at `depth` (1 and less: the front): 0, or -1 when it is skipped (card off,
// disabled, fewer than 3 points, or a point outside 0..100, which is reported).
int card3d_draw_layer(const polygon *poly, double depth);
// Every polygon of the list at the front.
void card3d_draw_layer_list(const polygon *first);
// Draws a fan of screen vertices at once with the states of `fill`, without fog.
void card3d_draw_screen_fan(const card_fill &fill, const vxcard::screen_vertex *fan, int count);
