#pragma once
// Backgrounds: the sky picture behind the world, a panorama twice as wide as its bitmap (the
// bitmap, then its mirror image) turning with the camera's heading and standing on a horizon line.
#include <cstdint>

#include "render/buffers/draw_buffer.h"
#include "vornix_types.h"

struct frame_item;
struct bitmap_texture;
struct camera;

constexpr int background_pictures_paletted = 7;  // 8-bit bitmaps shaded row by row
constexpr int background_pictures_direct = 10;   // 16-bit bitmaps copied as they are

struct background {
    int kind;
    background *next;
    int number_of_frames;
    int replace_rate;
    frame_item *current_frame;
    frame_item *frames;
    std::int16_t pictures_kind;
    char *name;  // owned
    double distance;
    double bottom;
    double bottom_intensity;
    double intensity_step;
    int pictures_ready;
    int save_flag;
    std::uint8_t part_of_last_world;
    vornix_handle handle;
};

// A new background on the head of the list, its name made unique there, showing the bitmap.
// NULL (reported) when memory runs out.
background *background_create(background **list, const char *name, bitmap_texture *bitmap);
// What the bitmaps table asks of the backgrounds (handed down by the engine's wiring): how many
// backgrounds (only the saved ones with `only_saved`) show the bitmap; forgetting a bitmap that
// goes; binding the pictures of the backgrounds of the world loaded last: 0, or -1 when one is
// missing.
int count_backgrounds_using(const bitmap_texture *t, bool only_saved);
void drop_background_pictures(const bitmap_texture *t);
int bind_last_world_backgrounds(bitmap_texture *(*bind)(const char *, const char *), const char *folder);
// The first background of that name (case-sensitive), or NULL.
background *background_find_using_name(background *list, const char *name);
// Makes `name` unique in the list: a taken name loses a "_<digits>" ending and gets "_2", "_3"...
// 0, or -1 when no number up to 99999 is free. Names of any length.
int background_find_unique_name(background *list, char **name);
int background_set_bitmap(background *b, bitmap_texture *bitmap);
void free_background(background *b);
void free_background_list(background *list);
// Unlinks it from the list: 0, or -1 when it is not there.
int background_remove_from_list(background **list, background *b);

// Clears the picture to the colour (unless drawing on top of the previous picture), then draws
// the background's current frame and steps to the next. 0; -1 for a frame without bitmap.
int draw_background(background *b, draw_buffer *picture, std::uint16_t colour, camera *cam);
// The panorama column at the picture's left edge for a bitmap W wide, or -1.
int get_panorama_offset(const camera *cam, int width);
// The picture row of the background's lower edge, or -1 when it lies behind the camera.
int get_horizon_row(double distance, double bottom, const camera *cam);
