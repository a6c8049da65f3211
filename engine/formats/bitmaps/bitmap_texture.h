#pragma once
// The bitmaps table: every bitmap a polygon, a 2D animation frame or a background picture shows is
// a bitmap_texture in the world's table, newest first. A bitmap is found by its file name (without
// folder and extension) together with its transparent index, so one picture loaded with two
// transparent indices gives two textures. The table owns its textures; polygons, frame items and
// background pictures only point to them.
#include <cstdint>

#include "formats/jbm/jbm_info.h"
#include "vornix_types.h"

struct polygon;
struct world_module;
struct group;
struct bitmap_file_mark;

struct mipmap_level {
    jbm_info *image;  // jbm_info_new'd
    mipmap_level *next;
};

struct bitmap_texture {
    int kind;  // VORNIX_KIND_BITMAP
    jbm_info image;
    bitmap_texture *next;
    mipmap_level *mipmap_levels;  // the first is half size
    double aspect;                // width / height
    void *card_texture;           // the 3D card's texture while the card is on (the card owns it)
    // A copy resized to the card's texture limits (in the table, named after this bitmap + "_3D"),
    // deleted with this bitmap; the card's texture is made from it.
    bitmap_texture *card_copy;
    bitmap_texture *source_bitmap;  // for a card copy: the bitmap it was made from
    long long file_time;  // modification time of the file read (seconds)
    vornix_handle handle;
    // The picture files that hold the bitmap as it was read or written (bitmap_file_marks.h).
    bitmap_file_mark *file_marks;
};

// Which file a bitmap name reads.
constexpr int bitmap_file_none = -1;
constexpr int bitmap_file_jbm = 1;
constexpr int bitmap_file_bmp = 2;
constexpr int bitmap_file_jpg = 3;

// Power-of-two rounding modes.
constexpr int power_of_two_up = 16;
constexpr int power_of_two_nearest = 32;
constexpr int power_of_two_down = 64;

// Largest number of name suffixes tried for a unique name.
constexpr int largest_bitmap_name_suffix = 99999;

// ---- the record (bitmap_texture.cpp) ----
// A new record (all zeros but the kind, an empty image and a handle); nullptr when memory runs out.
bitmap_texture *bitmap_texture_new();
// Frees the image, the mipmap levels, the card texture and the record; the handle dies.
void bitmap_texture_free(bitmap_texture *texture);
void mipmap_levels_free(mipmap_level *first);

const char *bitmap_texture_get_name(const bitmap_texture *texture);
int bitmap_texture_get_transparent_index(const bitmap_texture *texture);
vornix_handle bitmap_texture_get_handle(const bitmap_texture *texture);
int bitmap_texture_get_width(const bitmap_texture *texture);
int bitmap_texture_get_height(const bitmap_texture *texture);
// The pixels: width x height palette indices, top row first (after the image's 8-byte header).
unsigned char *bitmap_texture_get_pixels(const bitmap_texture *texture);
// The normal-level palette of 16-bit pixels.
std::uint16_t *bitmap_texture_get_normal_palette(const bitmap_texture *texture);

bitmap_texture *bitmap_texture_find(bitmap_texture *first, const char *path, int transparent_index);
// 1 jbm, 2 bmp, 3 jpg, -1 none; `out` (of out_size bytes) receives the file to read.
int bitmap_texture_find_file(char *out, int out_size, const char *path);
int bitmap_texture_get_power_of_two_number(int size, int mode);
int bitmap_texture_is_power_of_two(const bitmap_texture *texture);
int bitmap_texture_get_index_at(const bitmap_texture *texture, double u, double v);
// 0 with `name` (of `size` bytes) made free among the textures of that transparent index; -1.
int bitmap_texture_find_unique_name(bitmap_texture *first, char *name, int size, int transparent_index);

// ---- making textures (bitmap_texture_create.cpp) ----
bitmap_texture *bitmap_texture_create(bitmap_texture **table, const char *path, int transparent_index);
// A new texture read from the file the name finds, whatever the table holds of that title.
bitmap_texture *bitmap_texture_read(bitmap_texture **table, const char *path, int transparent_index);
// The texture bitmap_texture_create makes of `path` (a .bmp, transparent index -1) when that file
// holds the BMP picture `picture` (formats/bmp/winbmp.h), without the file: for a picture the
// engine made itself and would delete once read (a light map's). The texture has no file mark.
bitmap_texture *bitmap_texture_from_picture(bitmap_texture **table, const char *path, const unsigned char *picture);
int bitmap_texture_create_mipmap_levels(bitmap_texture *texture);
// A copy resampled to the size, with the texture's name, file time and whole palette, pushed onto
// the table.
bitmap_texture *bitmap_texture_duplicate(bitmap_texture **table, bitmap_texture *texture, int width, int height);
bitmap_texture *bitmap_texture_make_power_of_two(bitmap_texture **table, bitmap_texture *texture, int mode);

// ---- removing and counting (bitmap_texture_remove.cpp) ----
bitmap_texture *bitmap_texture_extract(bitmap_texture **table, bitmap_texture *texture);
int bitmap_texture_delete(bitmap_texture **table, bitmap_texture *texture);
int bitmap_texture_delete_all(bitmap_texture **table);
int unload_unused_bitmaps(bitmap_texture **table);
int bitmap_count_polygons_using(const bitmap_texture *texture);
int bitmap_count_animations_using(const bitmap_texture *texture);
// The backgrounds live above the bitmaps: the engine's wiring fills these in at the start.
struct background_bitmap_hooks {
    // Backgrounds with a picture showing the texture with its transparent index (only those
    // with the save flag set when asked).
    int (*count_using)(const bitmap_texture *texture, bool only_saved);
    // Pictures showing the texture lose it.
    void (*drop)(const bitmap_texture *texture);
    // Binds the pictures of the backgrounds read last through `bind`, setting their ready marks.
    int (*bind_last_world)(bitmap_texture *(*bind)(const char *folder, const char *name), const char *folder);
};
extern background_bitmap_hooks background_bitmaps;

// The 3D card, while it is on, gives each new bitmap a texture (`load`); once the card has been
// on, whatever it keeps of a bitmap goes with the bitmap (`release`, also with the card off).
struct card_texture_hooks {
    void (*load)(bitmap_texture *texture);
    void (*release)(bitmap_texture *texture);
};
extern card_texture_hooks card_textures;
// Backgrounds with a picture showing the texture with its transparent index.
int bitmap_count_backgrounds_using(const bitmap_texture *texture);
int bitmaps_table_count(const bitmap_texture *first);

// ---- the table of a world (bitmaps_table_load.cpp) ----
int init_bitmaps_table(world_module *main_module, const char *folder, group *top_group);
int connect_polygons_to_animations(world_module *modules, struct animation2d *animations);
int update_bitmaps_to_atmosphere_color();
// Rebuilds the palettes of every bitmap for the given fog colour; how many.
int change_all_bitmaps_palettes(int fog_r, int fog_g, int fog_b);
// The draw type a bitmap gives its polygons: 7 with a transparent index, else 3.
int bitmap_texture_draw_type(const bitmap_texture *texture);

// ---- polygon fills (polygon_fills.cpp) ----
void polygon_set_color_fill(polygon *poly, int r, int g, int b);
// The polygon shows the texture and takes the texture's average colour as its own.
void polygon_set_bitmap_fill(polygon *poly, bitmap_texture *texture);
// The polygon's colour becomes the texture's average colour (with its 16-bit pixel).
void polygon_take_bitmap_colour(polygon *poly, const bitmap_texture *texture);
void polygon_set_second_bitmap(polygon *poly, bitmap_texture *texture);
// The two bitmaps change places with their coordinates: the second becomes the fill (without one,
// the polygon's own colour), the first the second bitmap of the polygon and its patches. 0; -1.
int polygon_switch_bitmaps(polygon *poly);
bitmap_texture *polygon_create_bitmap_to_match_lightmap_coords(polygon *poly, int width, int height, int which);

// The bitmap-table workers of the engine exports: the table's length, unloading what no polygon,
// animation or background uses (the count), unloading everything (-1 when any delete failed).
int engine_get_number_of_loaded_bitmaps();
int engine_unload_unused_bitmaps();
int engine_unload_all_bitmaps();
