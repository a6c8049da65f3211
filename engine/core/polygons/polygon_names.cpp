// Names, bitmap names, draw type and orientation keywords of polygons.
#include <cstring>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/text/jstring.h"
#include "core/text/world_safe_name.h"
#include "core/polygons/polygon.h"
#include "core/bsp/walk.h"

int polygon_set_name(polygon *poly, const char *name) {
    if (!poly) {
        reportf("polygon_set_name: got null params\n");
        return -1;
    }
    // Every way a polygon gets its name (the exports, the readers, names made from a model's frame
    // names) stores it as a world file can hold it.
    const world_safe_text safe(name);
    name = safe.get();
    char *copy = nullptr;
    // The copy is made before the old name is freed, so a caller may pass the polygon's own name.
    // A null name clears it; a failed copy also leaves the polygon nameless and returns -1.
    if (name && !(copy = j_strdup(name))) {
        reportf("polygon_set_name: mem alloc failed\n");
        j_free(poly->name);
        poly->name = nullptr;
        return -1;
    }
    j_free(poly->name);
    poly->name = copy;
    return 0;
}

// Unlike polygon_set_name, a failed copy here keeps the old bitmap name. A null name clears it.
int polygon_set_bitmap_name(polygon *poly, const char *name) {
    if (!poly) {
        reportf("polygon_set_bitmap_name: got null params\n");
        return -1;
    }
    if (!poly->fast_allocated) {
        char *copy = nullptr;
        if (name && !(copy = j_strdup(name))) return -1;
        j_free(poly->bitmap_name);
        poly->bitmap_name = copy;
        return 0;
    }
    // A fast polygon's texts live in the fast blocks with it and vanish with them.
    const bool was_fast = is_fast_alloc_mode();
    // Fast mode is switched on just for this copy and off again only if it was off before, so a
    // caller already in fast mode stays in it.
    if (!was_fast) begin_fast_alloc();
    char *copy = name ? j_strdup(name) : nullptr;
    if (!was_fast) end_fast_alloc();
    if (name && !copy) return -1;
    // The old text is not passed to j_free: it lies in the fast blocks and goes when they do.
    poly->bitmap_name = copy;
    return 0;
}

int (*polygon_bitmap_draw_type)(const bitmap_texture *bitmap) = nullptr;
void (*polygon_bitmap_fill)(polygon *poly, bitmap_texture *bitmap) = nullptr;
int (*polygon_bitmap_index_at)(const bitmap_texture *bitmap, double u, double v) = nullptr;
int (*animation_shows_bitmap)(const animation2d *animation, const bitmap_texture *bitmap) = nullptr;

// Stores the draw type the hook gives for the bitmap, or DRAW_TYPE_BITMAP while no hook is set.
// Returns that type, 0 for a polygon without a bitmap and -1 for null.
int polygon_update_draw_type(polygon *poly) {
    if (!poly) return -1;
    if (!poly->bitmap) {
        poly->draw_type = DRAW_TYPE_COLOUR_FILL;
        return 0;
    }
    poly->draw_type = polygon_bitmap_draw_type ? polygon_bitmap_draw_type(poly->bitmap) : DRAW_TYPE_BITMAP;
    return poly->draw_type;
}

namespace {

// The two texts differ for ORIENTATION_NONE alone: its written form matches no word when read
// back, so it still ends as ORIENTATION_NONE, but with a report.
struct orientation_word {
    int code;
    const char *read;
    const char *written;
};

constexpr orientation_word orientation_words[] = {
    {ORIENTATION_TOP, "TOP", "TOP"},
    {ORIENTATION_BOTTOM, "BOTTOM", "BOTTOM"},
    {ORIENTATION_FRONT, "FRONT", "FRONT"},
    {ORIENTATION_BACK, "BACK", "BACK"},
    {ORIENTATION_NONE, "NONE", "ORIENTATION_UNKNOWN"},
};

}  // namespace

int convert_orientation_string_to_number(const char *text) {
    if (!text) {
        reportf("convert_orientation_string_to_number: got a null string\n");
        return ORIENTATION_NONE;
    }
    for (const orientation_word &word : orientation_words)
        if (jstricmp(text, word.read) == 0) return word.code;
    reportf("convert_orientation_string_to_number: Illegal orientation string\n");
    return ORIENTATION_NONE;
}

// A code outside the table is written as ORIENTATION_UNKNOWN; a null buffer or a size below 1
// comes back untouched.
char *convert_orientation_number_to_string(int code, char *buffer, int buffer_size) {
    if (!buffer || buffer_size <= 0) return buffer;
    const char *text = "ORIENTATION_UNKNOWN";
    for (const orientation_word &word : orientation_words)
        if (word.code == code) text = word.written;
    return jstrcpy(buffer, static_cast<std::size_t>(buffer_size), text);
}

// Walks the polygons one by one, ignoring case and skipping nameless ones; of several with the
// same name, the first in walk order is returned.
polygon *polygon_find_using_name(const char *name) {
    if (!name) return nullptr;
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p))
        if (p->name && jstricmp(p->name, name) == 0) return p;
    return nullptr;
}
