#pragma once
// The fields of a polygon that few polygons ever set: patch chains, pieces of a BSP split, 2D
// animations, second bitmaps, object ownership, light reflection and the like. They live in a
// side table keyed by the polygon, and an entry is made only when a polygon is given a value
// other than the default: a world of plain triangles keeps none, and every polygon record is four
// cache lines smaller for it (see polygon.h). A polygon without an entry reads the defaults.
#include <cstddef>
#include <cstdint>

struct polygon;
struct dynamic_object;
struct animation2d;
struct bitmap_texture;

struct polygon_rare {
    polygon *next_patch = nullptr;  // first patch (on a father) or next patch (on a patch)
    polygon *patch_father = nullptr;  // previous element of the patch chain
    polygon *family_head = nullptr;   // first piece of the family this piece was split from
    polygon *family_next = nullptr;
    dynamic_object *owner = nullptr;  // its points are in the object's space
    animation2d *anim = nullptr;
    char *second_bitmap_name = nullptr;  // owned
    bitmap_texture *second_bitmap = nullptr;
    polygon *next_in_vertex_buffer = nullptr;
    int *own_data = nullptr;  // the address of the caller's variable, kept and given back, never used
    std::uint32_t vertex_buffer_data = 0;
    std::uint32_t animation_stamp = 0;
    int animation_frame = 0;
    int bitmap_rotation = 0;
    int orientation = 0;
    int frame_stamp = 0;
    int ambient = 86;
    int diffuse = 85;
    int specular = 85;
    std::uint8_t animation_running = 1;
    std::uint8_t specular_shining = 1;
    std::uint8_t chain_depth = 0;
    std::uint8_t mirrored = 0;
    std::uint8_t release_save = 1;
    std::uint8_t filtering = 32;
};

// What a polygon without an entry reads.
extern const polygon_rare polygon_rare_defaults;

// The entry of a polygon that has one (its has_rare flag set).
polygon_rare &polygon_rare_entry(const polygon *poly);
// Makes the entry of a polygon that has none (defaults) and sets its has_rare flag.
polygon_rare &polygon_rare_make(polygon *poly);
// The polygon's record is about to be freed or reused: its entry, if any, goes (with its owned
// text) and the flag is cleared.
void polygon_rare_drop(polygon *poly);
// `copy`, which has no entry of its own (dropped before its bytes were overwritten, or new), takes
// the rare fields of `source`: an entry is made only when the source has one. With `with_texts` the
// copy owns a copy of the second bitmap name, else it has none (a drawing copy that owns no text).
void polygon_rare_copy(polygon *copy, const polygon *source, bool with_texts = true);
// The number of polygons with an entry (for tests and memory reports).
std::size_t polygon_rare_count();
