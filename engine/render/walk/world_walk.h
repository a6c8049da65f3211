#pragma once
// Software world drawing: the BSP tree walked front to back with coverage bits (or depth-tested
// in the editor's mode), bounded by a time limit and the render group.
#include <cstdint>

#include "render/buffers/draw_buffer.h"

struct bsp_node;
struct camera;
struct dynamic_object;
struct static_object;

// Deepest nesting of static objects placed inside each other's modules.
constexpr int max_object_depth = 32;
// The clock is read once per this many nodes.
constexpr int nodes_per_clock_reading = 20;

struct walk_state {
    camera *cam = nullptr;
    double object_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int object_depth = 0;
    std::uint32_t frame_start = 0;
    int node_counters[2] = {0, 0};
    int node_inside = 0;
};

extern walk_state walk;

// Draws the world into the picture buffer (the background is already there). 0, or -1 for a
// picture that cannot be drawn (reported).
int draw_world(draw_buffer *picture, bsp_node *root, camera *cam, dynamic_object *objects);
// Coverage bytes for a picture of `bytes` bytes: one bit per 16-bit pixel, whole 32-byte blocks.
int get_dirty_buffer_size(int bytes);
void bsp_draw_front_to_back(bsp_node *node, int inside);
void bsp_draw_back_to_front(bsp_node *node, int inside);
int bsp_node_is_visible(bsp_node *node);
int bsp_node_is_inside(bsp_node *node);
// box: min x, y, z, max x, y, z.
int box_is_outside_plane(const double *box, const double *plane);
int box_is_inside_plane(const double *box, const double *plane);
