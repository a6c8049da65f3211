#pragma once
// What the polygons need to know of a 2D animation's frames, told by the animations above this
// layer.

struct animation2d;

// The frame time of `frame` (hundredths of a second when animations are timed, else drawn frames)
// and, through `frame_count`, the number of frames. Handed in by the engine's wiring at the start.
extern int (*animation_frame_time)(const animation2d *animation, int frame, int *frame_count);
