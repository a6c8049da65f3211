/*
 * Forwards to the engine's tables of bitmaps and 2D animations, the world's polygon list and the
 * platform pictures. Each function makes at most one engine call, inside `call`, and keeps nothing
 * between calls, so the records and their order belong to the engine. A table is walked by asking
 * for the first handle and then for the one after it. Text goes in as `c_str()` pointers, which
 * stay valid for the length of the call, and the one name that comes out is copied into a string.
 */
#include "engine/texture_calls.h"

#include "engine/binding.h"
#include "engine/engine_facade.h"

namespace braxel::engine::textures {
using namespace vornix;

// A handle of 0 is answered with 0 here, without entering the engine; the two checks below do the
// same. Other values, stale ones included, are left to the engine to judge.
int is_bitmap(handle h) { return h ? call([&] { return VORNIX_bitmap_is_bitmap(h, nullptr); }) : 0; }
int is_animation(handle h) { return h ? call([&] { return VORNIX_animation_is_animation(h, nullptr); }) : 0; }
int is_background(handle h) { return h ? call([&] { return VORNIX_background_is_background(h, nullptr); }) : 0; }

// The first half of a walk: pass the result to bitmap_next, and so on until a handle is 0, as
// bitmap_names does with the same two engine calls.
handle bitmap_first() { return call([] { return VORNIX_bitmap_get_first_bitmap(); }); }
handle bitmap_next(handle bitmap) { return call([&] { return VORNIX_bitmap_get_next(bitmap); }); }
handle bitmap_handle(const std::string &file, int transparent_index) {
    return call([&] { return VORNIX_bitmap_get_handle(file.c_str(), transparent_index); });
}
int bitmap_unload(handle bitmap) { return call([&] { return VORNIX_bitmap_unload(bitmap); }); }
int bitmap_transparent_index(handle bitmap) { return call([&] { return VORNIX_bitmap_get_transparent_index(bitmap); }); }
int bitmap_rgb_to_index(handle bitmap, int red, int green, int blue) {
    return call([&] { return VORNIX_bitmap_rgb_color_to_index(bitmap, red, green, blue); });
}
int bitmap_palette_size(handle bitmap) { return call([&] { return VORNIX_bitmap_get_palette_size(bitmap); }); }
int bitmap_polygons_using(handle bitmap) {
    return call([&] { return VORNIX_bitmap_get_number_of_polygons_using_bitmap(bitmap); });
}

handle animation_first() { return call([] { return VORNIX_animation_get_first_animation(); }); }
handle animation_next(handle animation) { return call([&] { return VORNIX_animation_get_next(animation); }); }
handle animation_by_name(const std::string &name) {
    return call([&] { return VORNIX_animation_get_handle(name.c_str()); });
}
handle animation_create(const std::string &name) {
    return call([&] { return VORNIX_animation_create(name.c_str()); });
}
// The lambda returns nothing, so `call` has no result to hand back and the caller learns of no
// failure here.
void animation_set_name(handle animation, const std::string &name) {
    call([&] { VORNIX_animation_set_name(animation, name.c_str()); });
}
int animation_frames(handle animation) { return call([&] { return VORNIX_animation_get_number_of_frames(animation); }); }
int animation_bitmaps(handle animation) { return call([&] { return VORNIX_animation_get_number_of_bitmaps(animation); }); }
handle animation_bitmap(handle animation, int side, int frame) {
    return call([&] { return VORNIX_animation_get_bitmap(animation, side, frame); });
}
int animation_frame_transparent_index(handle animation, int side, int frame) {
    return call([&] { return VORNIX_animation_get_frame_transparent_index(animation, side, frame); });
}
std::string animation_frame_bitmap_name(handle animation, int side, int frame) {
    // The engine gives a pointer to text that is not the caller's to free. It may be null, which
    // std::string must not be built from, so null becomes an empty string and other text is
    // copied.
    const char *name = call([&] { return VORNIX_animation_get_frame_bitmap_name(animation, side, frame); });
    return name ? std::string(name) : std::string();
}
int animation_frame_time(handle animation, int frame) {
    return call([&] { return VORNIX_animation_get_frame_time(animation, frame); });
}
int animation_set_frame_time(handle animation, int frame, int time) {
    return call([&] { return VORNIX_animation_set_frame_time(animation, frame, time); });
}
// The bitmap comes before the frame here but after it in animation_set_bitmap. Handles are plain
// 32-bit integers, so swapped arguments would still compile.
int animation_add_bitmap(handle animation, int side, handle bitmap, int frame) {
    return call([&] { return VORNIX_animation_add_bitmap(animation, side, bitmap, frame); });
}
int animation_remove_bitmap(handle animation, int side, int frame) {
    return call([&] { return VORNIX_animation_remove_bitmap(animation, side, frame); });
}
int animation_set_bitmap(handle animation, int side, int frame, handle bitmap) {
    return call([&] { return VORNIX_animation_set_bitmap(animation, side, frame, bitmap); });
}
int animation_set_save_flag(handle animation, int flag) {
    return call([&] { return VORNIX_animation_set_save_flag(animation, flag); });
}
void animation_delete(handle animation) { call([&] { VORNIX_animation_delete(animation); }); }

// With polygon_next this walks the polygons by the world's list, not by group, so no group handle
// is needed.
handle polygon_first_of_world() { return call([] { return VORNIX_polygon_get_first_polygon(); }); }
handle polygon_next(handle polygon) { return call([&] { return VORNIX_polygon_get_next(polygon); }); }
handle polygon_animation_of(handle polygon) { return call([&] { return VORNIX_polygon_get_animation(polygon); }); }
int polygon_transparent_index_of(handle polygon) {
    return call([&] { return VORNIX_polygon_get_transparent_index(polygon); });
}
int group_set_bitmap(handle group, handle bitmap) { return call([&] { return VORNIX_group_set_bitmap(group, bitmap); }); }

std::uint32_t load_picture_file(const std::string &file) {
    return call([&] { return VORNIX_utilities_load_bitmap_from_file(file.c_str()); });
}
int copy_picture_on_dc(std::uint32_t dc, std::uint32_t picture, int x, int y, int width, int height) {
    // `dc` and `picture` have the same integer type, so only their order tells them apart.
    return call([&] { return VORNIX_utilities_copy_bitmap_on_dc(dc, picture, x, y, width, height); });
}

}  // namespace braxel::engine::textures
