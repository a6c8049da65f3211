#pragma once
// 2D bitmap animations: a named sequence of bitmaps that a polygon shows in turn, with a frame time
// per frame and up to five frame lists for the directions the polygon is seen from. The frame item
// is shared with the picture lists of sky backgrounds.
#include <cstdint>

#include "vornix_types.h"

struct bitmap_texture;
struct polygon;

// Indices into animation2d::lists, in the order the lists are searched.
enum frame_list_index : int { LIST_BACK = 0, LIST_BACK_SIDED, LIST_SIDE, LIST_FRONT_SIDED, LIST_FRONT, LIST_COUNT };

// List codes of the exports: 1 FRONT, 2 FRONT_SIDED, 3 SIDE, 4 BACK_SIDED, 5 BACK.
constexpr int LIST_CODE_FRONT = 1;
constexpr int LIST_CODE_BACK = 5;

// Frame time given to frames that normalisation adds.
constexpr int default_frame_time = 50;

struct frame_item {
    frame_item *next;
    int transparent_index;  // -1 none; 0 when created
    bitmap_texture *bitmap;
    int created;            // 1 when created; no operation reads it
    char *bitmap_name;      // owned
    std::uint8_t filler;    // 1: pads a list by repeating its last real item
};

struct animation2d {
    int kind;  // VORNIX_KIND_ANIMATION
    animation2d *next;
    int frame_count;
    double speed_factor;  // product of every speed factor applied since creation
    frame_item *lists[LIST_COUNT];
    int *frame_times;           // frame_count entries, j_alloc'd
    double *exact_frame_times;  // the same before rounding
    char *name;                 // owned; unique in the world's list without regard to case
    int save_flag;
    int part_of_last_world;
    vornix_handle handle;
};

// ---- records (animation2d.cpp) ----
animation2d *init_animation();
frame_item *init_frame_item();
void free_frame_item(frame_item *item);
void free_frame_item_list(frame_item *first);
void free_animation(animation2d *animation);
void free_animation_list(animation2d *first);
// Unlinks `animation` from the list; -1 when it is not there.
int animation_remove_from_list(animation2d **list, animation2d *animation);
void animation_add_to_list_head(animation2d **list, animation2d *animation);

animation2d *animation_find_using_name(animation2d *list, const char *name);
// Makes `name` unique in the list (written back into `name` of `size` bytes). 0, or -1.
int animation_find_unique_name(animation2d *list, char *name, int size);
// 0, or -1 (an empty or NULL name is reported; nothing changes).
int animation_set_name(animation2d *list, animation2d *animation, const char *name);

// The list selected by a code 1..5; nullptr for any other code. `slot` (optional) gets its address.
frame_item *animation_get_view_list(animation2d *animation, int code, frame_item ***slot = nullptr);
int count_items(const frame_item *list);
int count_real_items(const frame_item *list);
bitmap_texture *animate_get_texture_from_list(frame_item *list, int index);
bitmap_texture *animate_get_real_texture_from_list(frame_item *list, int index);
frame_item *animate_get_frame(frame_item *list, int index);
// The bitmap to show for a frame, given the unit direction from the viewer to the polygon and the
// polygon's facing direction.
bitmap_texture *animate_get_next_texture(animation2d *animation, int frame, const double *view, const double *facing);

int animation_count_view_lists(const animation2d *animation);
frame_item *animation_get_first_frame_list(animation2d *animation);
bitmap_texture *animation_get_first_bitmap(animation2d *animation);
int frame_list_uses_bitmap(const frame_item *list, const bitmap_texture *bitmap);
int animation_uses_bitmap(const animation2d *animation, const bitmap_texture *bitmap);
// The time of one frame (0 for a frame it does not have), with the animation's frame count.
int animation_get_frame_time(const animation2d *animation, int frame, int *frame_count);
int animation_find_bitmap_frame(animation2d *animation, const bitmap_texture *bitmap, int *code, int *index);
// The first animation of the list that shows the bitmap, or nullptr.
animation2d *animation_find_using_bitmap(animation2d *list, const bitmap_texture *bitmap);

int add_frame_item_as_last(frame_item **list, frame_item *item);
int add_frame_item(frame_item **list, frame_item *item, int index);
// Removes and frees the item at `index` (fillers counted); -1 when there is none.
int remove_frame_item(frame_item **list, int index);
int animation_normalize_frames(animation2d *animation);

int animation_factor_speed(animation2d *animation, double factor);
int animation_set_speed(animation2d *animation, double speed);

int is_counterclockwise_xy(const double *a, const double *b);

// ---- with the world (animation_world.cpp) ----
// Polygons of the world walk (patches included) that show the animation.
int animation_get_number_of_polygons_with_animation(const animation2d *animation);
// Takes the animation off every polygon showing it: each keeps its current bitmap as a plain fill.
void animation_detach_from_polygons(const animation2d *animation);
// Detaches, unlinks from the world's list and frees; -1 when it is not in the list.
int animation_delete(animation2d *animation);
void animation_delete_all();
animation2d *animation_create(const char *name);
