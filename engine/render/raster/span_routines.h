#pragma once
// The scan-line rasteriser: the table of span routines and the span entry that clips a span
// against the coverage bits and the picture, then calls one routine.
#include <cstdint>

#include "render/raster/fill_poly_bag.h"

constexpr int span_table_rows = 30;  // draw types 0..9 x rendering modes 0..2
constexpr int wire_frame_row = 9 * 3;
constexpr int colour_fill_row = 8 * 3;

struct span_routine_row {
    // [z-buffer mode][0 perspective, 1 linear]
    span_routine routines[3][2];
    int whole_polygon;
    int flags;  // bit 0: a bitmap is mapped
};

extern span_routine_row span_routine_table[span_table_rows];

// Fills the table (every world reset).
void init_draw_y_line_table();

// The z value of a depth reciprocal q = 1/x (x < 0 in front) for a near distance e: 4294967295 at
// the near plane, falling to 0 far away; held inside 0 .. 4294967295.
std::uint32_t depth_to_z(double q, double near_distance);

// One span from pixel centre `first_px` to `last_px` on row `row_py` (relative to the picture
// centre, py up).
void draw_y_line_upper(double first_px, double last_px, double row_py, fill_poly_bag *bag);

// The bitmap level of the span from the screen size of one bitmap height along it.
void select_mip_level(fill_poly_bag *bag, double start_px, double row_py);
