#pragma once
// The drawing record of one polygon: everything the span routines need, prepared once per polygon
// by the scan setup and updated per span by draw_y_line_upper.
#include <cstdint>

#include "render/buffers/draw_buffer.h"

struct polygon;
struct camera;
struct jbm_info;
struct fill_poly_bag;
struct span_routine_row;

// A span routine: (span start px, row py, bag). The span itself is in the bag.
using span_routine = void (*)(double start_px, double row_py, fill_poly_bag *bag);

struct fill_poly_bag {
    int step = 8;  // perspective sub-span length: 1, 2, 4 ... 64
    std::uint8_t step_shift = 3;
    int span_length = 0;
    double inverse_step = 0.125;
    std::uint16_t *destination = nullptr;  // the span's first pixel
    std::uint32_t *z_cursor = nullptr;     // its z-buffer cell
    draw_buffer *zbuffer = nullptr;
    double near_distance = 1.0;               // the camera's distance_from_eye: scale of z
    std::uint32_t *coverage_word = nullptr;   // the coverage word of the span's first pixel
    int coverage_bit = 0;
    int centre_x = 0, centre_y = 0;
    int picture_width = 0, picture_height = 0;
    int row_stride = 0;
    std::uint16_t *picture = nullptr;
    std::uint32_t *coverage_cells = nullptr;
    // Gradients: d/dpx, d/dpy, value at the screen origin.
    double u_gradients[3] = {};  // u/x in texels
    double v_gradients[3] = {};
    double depth_gradients[3] = {};  // 1/x
    double shading_gradients[3] = {};
    double unit_u_gradients[3] = {};  // u/x in bitmap units, scaled per mip level
    double unit_v_gradients[3] = {};
    span_routine routine = nullptr;
    const span_routine_row *row = nullptr;
    int row_flags = 0;  // bit 0: the routines map a bitmap
    int whole_polygon = 0;
    double distance_factor = 0.0;
    int rendering_mode = 0;
    std::uint16_t colour = 0;
    const std::uint8_t *texels = nullptr;
    std::uint16_t *const *palettes = nullptr;  // the 32 shading levels
    const jbm_info *bitmap_info = nullptr;
    int transparent_index = -1;
    int shading_level = 0;
    int bitmap_width = 0, bitmap_height = 0;
    polygon *poly = nullptr;
    double *clip_points = nullptr;
    double *camera_points = nullptr;
    double *screen_points = nullptr;
    int point_count = 0;  // points in the three arrays (3 for a triangle of a fan)
    int span_drawn_opaque = 0;
    int span_uncovered = 0;
    int prepared = 0;
    camera *cam = nullptr;
};
