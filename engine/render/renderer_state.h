#pragma once
// The software renderer's working state: its three draw buffers and the walk's per-frame values.
#include <vector>

#include "render/buffers/draw_buffer.h"

struct polygon;
struct dynamic_object;

// A blend polygon kept for the second pass, with the dynamic object it was seen in and the object
// matrix of that moment (the walk's own matrix changes as it goes on).
struct blend_entry {
    polygon *poly = nullptr;
    dynamic_object *object = nullptr;  // NULL outside a dynamic object
    double matrix[16] = {};
};

struct renderer_record {
    draw_buffer picture;   // 2 bytes per cell, the rendering manager's DIB bits (adopted)
    draw_buffer coverage;  // 1 byte per cell: one bit per picture pixel, 32-bit words
    draw_buffer zbuffer;   // 4 bytes per cell
    int pass = 3;          // 1 collect blend polygons, 2 draw them, 3 draw everything
    int walk_order = 1;    // 1 front to back, 2 back to front
    int time_limit_exceeded = 0;
    int second_pass = 0;   // 1 while the blend polygons are drawn
    std::vector<blend_entry> blend;  // grows with the world: no blend polygon is ever dropped
    int blend_count = 0;             // entries of this frame
};

extern renderer_record renderer;

// Cell sizes set, no cells (the library's load, and after the world's close).
void init_renderer_buffers();
// Frees the coverage and z-buffer cells (the world's close); the adopted picture stays its owner's.
void free_renderer_buffers();
// Sizes the coverage bits and the z-buffer for a picture of `stride` x `height` cells: 0, -1.
int size_renderer_buffers(int stride, int height);
