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
    dynamic_object *current_object = nullptr;  // whose module is walked, or NULL
    int inside_dynamic_object = 0;             // 1: polygons are drawn as world-space copies
    double object_direction[3] = {0, 0, 0};    // of the current object: the mirroring reference
    std::uint32_t frame_start = 0;
    int node_counters[2] = {0, 0};
    int node_inside = 0;
};

extern walk_state walk;

// Polygons are drawn as world-space copies of an object's polygons while this is 1.
void set_inside_dynamic_object(int inside);

// Brings a dynamic object's polygons to its 3D-animation frame; called once per object and frame,
// before its first node is drawn. The 3D animations' frame update; tests put a counter in its
// place. NULL: objects show their polygons as they are.
extern int (*walk_update_3d_frame)(dynamic_object *object);

// Draws the world into the picture buffer (the background is already there), or on the 3D card
// while it is on (no picture then). 0, or -1 for a picture that cannot be drawn (reported).
int draw_world(draw_buffer *picture, bsp_node *root, camera *cam, dynamic_object *objects);
// The card's branch: the turbo buffers, or the tree with the blend polygons kept for a second pass
// drawn far to near after everything opaque (card_walk.cpp).
int draw_world_on_card(bsp_node *root, camera *cam, dynamic_object *objects);
// The blend polygons of the frame, farthest first (the editor's second pass on the card).
void draw_blend_polygons_sorted(camera *cam);
// Coverage bytes for a picture of `bytes` bytes: one bit per 16-bit pixel, whole 32-byte blocks.
int get_dirty_buffer_size(int bytes);
void bsp_draw_front_to_back(bsp_node *node, int inside);
void bsp_draw_back_to_front(bsp_node *node, int inside);
// The walks for the dynamic objects of a node only (its polygons and static objects are not drawn).
void bsp_draw_objects_front_to_back(bsp_node *node, int inside);
void bsp_draw_objects_back_to_front(bsp_node *node, int inside);
// Draws a node list of dynamic objects nearest first, or leaves them for after the world (z-buffer
// mode 1): 1 when left, else 0.
int draw_node_dynamic_objects(dynamic_object *list, int inside);
// The z-buffer modes: every object of the world's list after the world, depth-tested. 0.
int draw_world_dynamic_objects(dynamic_object *list, int inside);
int bsp_node_is_visible(bsp_node *node);
int bsp_node_is_inside(bsp_node *node);
// box: min x, y, z, max x, y, z.
int box_is_outside_plane(const double *box, const double *plane);
int box_is_inside_plane(const double *box, const double *plane);
