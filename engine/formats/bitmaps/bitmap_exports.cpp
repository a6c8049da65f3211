// The bitmap exports: each checks its handle, then calls the bitmaps table.
#include <string>

#include "core/frame/checks.h"
#include "core/frame/handle_table.h"
#include "core/log/report.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_colours.h"
#include "formats/bitmaps/bitmap_merge.h"
#include "formats/bitmaps/bitmap_save.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "vornix.h"

namespace {

// The bitmap behind a handle, or nullptr after the check's log line and box.
bitmap_texture *checked_bitmap(vornix_handle handle, const char *export_name) {
    if (!check_handle(handle, export_name, VORNIX_KIND_BITMAP)) return nullptr;
    return handle_table::find_as<bitmap_texture>(handle, VORNIX_KIND_BITMAP);
}

}  // namespace

vornix_handle VORNIX_bitmap_get_first_bitmap(void) noexcept {
    return bitmap_texture_get_handle(world_globals.bitmaps);
}

vornix_handle VORNIX_bitmap_get_next(vornix_handle handle) noexcept {
    bitmap_texture *t = checked_bitmap(handle, "VORNIX_bitmap_get_next");
    return t ? bitmap_texture_get_handle(t->next) : 0;
}

vornix_handle VORNIX_bitmap_get_handle(const char *file_name, int transparent_index) noexcept {
    if (!file_name) {
        show_warning_box("VORNIX_bitmap_get_handle: got a NULL string\n");
        return 0;
    }
    return bitmap_texture_get_handle(bitmap_texture_find(world_globals.bitmaps, file_name, transparent_index));
}

vornix_handle VORNIX_bitmap_load(const char *file_name, int transparent_index) noexcept {
    if (!file_name) {
        show_warning_box("VORNIX_bitmap_load: got a NULL string\n");
        return 0;
    }
    try {
        return bitmap_texture_get_handle(bitmap_load(file_name, transparent_index));
    } catch (...) {
        return 0;
    }
}

int VORNIX_bitmap_unload(vornix_handle handle) noexcept {
    bitmap_texture *t = checked_bitmap(handle, "VORNIX_bitmap_unload");
    return t ? bitmap_texture_delete(&world_globals.bitmaps, t) : -1;
}

const char *VORNIX_bitmap_get_name(vornix_handle handle) noexcept {
    bitmap_texture *t = checked_bitmap(handle, "VORNIX_bitmap_get_name");
    return t ? bitmap_texture_get_name(t) : nullptr;
}

int VORNIX_bitmap_get_width(vornix_handle handle) noexcept {
    return bitmap_texture_get_width(checked_bitmap(handle, "VORNIX_bitmap_get_width"));
}

int VORNIX_bitmap_get_height(vornix_handle handle) noexcept {
    return bitmap_texture_get_height(checked_bitmap(handle, "VORNIX_bitmap_get_height"));
}

unsigned char *VORNIX_bitmap_get_memory(vornix_handle handle) noexcept {
    return bitmap_texture_get_pixels(checked_bitmap(handle, "VORNIX_bitmap_get_memory"));
}

uint16_t *VORNIX_bitmap_get_palette(vornix_handle handle) noexcept {
    return bitmap_texture_get_normal_palette(checked_bitmap(handle, "VORNIX_bitmap_get_palette"));
}

int VORNIX_bitmap_get_palette_size(vornix_handle handle) noexcept {
    bitmap_texture *t = checked_bitmap(handle, "VORNIX_bitmap_get_palette_size");
    return t ? t->image.palettes.palette_size : 0;
}

int VORNIX_bitmap_get_transparent_index(vornix_handle handle) noexcept {
    return bitmap_texture_get_transparent_index(checked_bitmap(handle, "VORNIX_bitmap_get_transparent_index"));
}

int VORNIX_bitmap_get_transparent_rgb(vornix_handle handle, int *r, int *g, int *b) noexcept {
    bitmap_texture *t = checked_bitmap(handle, "VORNIX_bitmap_get_transparent_rgb");
    if (!t) return -1;
    if (!r || !g || !b) {
        reportf("VORNIX_bitmap_get_transparent_rgb: NULL argument\n");
        return -1;
    }
    return bitmap_get_transparent_rgb(t, r, g, b);
}

int VORNIX_bitmap_rgb_color_to_index(vornix_handle handle, int r, int g, int b) noexcept {
    bitmap_texture *t = checked_bitmap(handle, "VORNIX_bitmap_rgb_color_to_index");
    return t ? bitmap_rgb_color_to_index(t, r & 0xFF, g & 0xFF, b & 0xFF) : -1;
}

int VORNIX_bitmap_index_to_rgb(vornix_handle handle, int index, unsigned char *r, unsigned char *g,
                               unsigned char *b) noexcept {
    bitmap_texture *t = checked_bitmap(handle, "VORNIX_bitmap_index_to_rgb");
    if (!t) return -1;
    if (!r || !g || !b) {
        reportf("VORNIX_bitmap_index_to_rgb: NULL argument\n");
        return -1;
    }
    return bitmap_index_to_rgb(t, index & 0xFF, r, g, b);
}

int VORNIX_bitmap_set_palette_color(vornix_handle handle, int index, int r, int g, int b) noexcept {
    bitmap_texture *t = checked_bitmap(handle, "VORNIX_bitmap_set_palette_color");
    return t ? bitmap_set_palette_color(t, index & 0xFF, r & 0xFF, g & 0xFF, b & 0xFF) : -1;
}

vornix_handle VORNIX_bitmap_resample(vornix_handle handle, int width, int height) noexcept {
    bitmap_texture *t = checked_bitmap(handle, "VORNIX_bitmap_resample");
    if (!t) return 0;
    // LATER(render): with no world loaded the pixel format is first taken from the rendering manager.
    try {
        return bitmap_texture_get_handle(bitmap_texture_duplicate(&world_globals.bitmaps, t, width, height));
    } catch (...) {
        return 0;
    }
}

int VORNIX_bitmap_get_number_of_polygons_using_bitmap(vornix_handle handle) noexcept {
    bitmap_texture *t = checked_bitmap(handle, "VORNIX_bitmap_get_number_of_polygons_using_bitmap");
    return t ? bitmap_count_polygons_using(t) : 0;
}

int VORNIX_bitmap_save(vornix_handle handle, const char *file_name) noexcept {
    bitmap_texture *t = checked_bitmap(handle, "VORNIX_bitmap_save");
    if (!t) return 0;
    try {
        return bitmap_save_to_file(t, file_name);
    } catch (...) {
        return -1;
    }
}

vornix_handle VORNIX_bitmap_merge(vornix_handle handle1, vornix_handle handle2, int mode, double weight1,
                                  double weight2, int level) noexcept {
    bitmap_texture *b1 = checked_bitmap(handle1, "VORNIX_bitmap_merge");
    bitmap_texture *b2 = b1 ? checked_bitmap(handle2, "VORNIX_bitmap_merge") : nullptr;
    if (!b1 || !b2) return 0;
    try {
        return bitmap_texture_get_handle(bitmap_merge(b1, b2, mode, weight1, weight2, level));
    } catch (...) {
        return 0;
    }
}
