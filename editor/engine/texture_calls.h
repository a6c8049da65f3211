#pragma once
// The engine calls of the textures tab, the animation editor and the transparent-colour picker:
// the bitmaps and 2D animations tables, the whole polygon list, and the platform pictures the
// editor draws bitmap files into.
#include <cstdint>
#include <string>

#include "braxel_calls.h"

namespace braxel::engine::textures {

// Silent checks: 1 for a live record of the kind, else 0 (no message).
int is_bitmap(handle h);
int is_animation(handle h);
int is_background(handle h);

handle bitmap_first();
handle bitmap_next(handle bitmap);
// The bitmap of that file title and transparent index; 0 for none.
handle bitmap_handle(const std::string &file, int transparent_index);
int bitmap_unload(handle bitmap);
int bitmap_transparent_index(handle bitmap);
int bitmap_rgb_to_index(handle bitmap, int red, int green, int blue);
int bitmap_palette_size(handle bitmap);
int bitmap_polygons_using(handle bitmap);

handle animation_first();
handle animation_next(handle animation);
handle animation_by_name(const std::string &name);
handle animation_create(const std::string &name);
void animation_set_name(handle animation, const std::string &name);
int animation_frames(handle animation);
int animation_bitmaps(handle animation);
handle animation_bitmap(handle animation, int side, int frame);
int animation_frame_transparent_index(handle animation, int side, int frame);
// The bitmap name of the item at the position, fillers included; empty when there is none.
std::string animation_frame_bitmap_name(handle animation, int side, int frame);
int animation_frame_time(handle animation, int frame);
int animation_set_frame_time(handle animation, int frame, int time);
int animation_add_bitmap(handle animation, int side, handle bitmap, int frame);
int animation_remove_bitmap(handle animation, int side, int frame);
int animation_set_bitmap(handle animation, int side, int frame, handle bitmap);
int animation_set_save_flag(handle animation, int flag);
void animation_delete(handle animation);

// The whole polygon list of the world, hidden and deleted groups included.
handle polygon_first_of_world();
handle polygon_next(handle polygon);
handle polygon_animation_of(handle polygon);
int polygon_transparent_index_of(handle polygon);
int group_set_bitmap(handle group, handle bitmap);

// A 24-bit platform picture of a BMP or JPEG file (the caller's); 0 when unreadable.
std::uint32_t load_picture_file(const std::string &file);
// Draws the picture stretched over width x height at (x, y) of the DC; 1 when drawn.
int copy_picture_on_dc(std::uint32_t dc, std::uint32_t picture, int x, int y, int width, int height);

}  // namespace braxel::engine::textures
