// The bitmap exports: each checks its handle, then calls the bitmaps table.
#include <exception>
#include <string>

#include "core/frame/checks.h"
#include "core/frame/world_status.h"
#include "life/world_load.h"
#include "core/log/report.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_colours.h"
#include "formats/bitmaps/bitmap_merge.h"
#include "formats/bitmaps/bitmap_save.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "core/colour/pixel16.h"
#include "render/rendering_manager.h"
#include "vornix_impl_bitmap.h"

namespace {

// False (after one report) for a NULL output.
bool outputs_given(const char *export_name, const void *a, const void *b, const void *c) {
    // The report names the export but not which of the three pointers was null, and the outputs
    // are left unwritten.
    if (a && b && c) return true;
    reportf("%s: NULL argument\n", export_name);
    return false;
}

// The box of a NULL file name; 0.
vornix_handle null_name(const char *export_name) {
    // The joined string is a temporary that lives until the end of this statement, so the pointer
    // from c_str() stays valid for the whole call.
    show_warning_box((std::string(export_name) + ": got a NULL string\n").c_str());
    return 0;
}

}  // namespace

namespace vornix_impl {

// The name goes unused because there is no handle to check: the walk starts at the head of the
// shared table, and VORNIX_bitmap_get_next continues it.
vornix_handle VORNIX_bitmap_get_first_bitmap(const char *) { return bitmap_texture_get_handle(shared_tables.bitmaps); }

// Follows the table's own chain, so a caller that unloads while walking must fetch the next handle
// before it unloads the current one. The last bitmap passes a null `next` on to
// bitmap_texture_get_handle.
vornix_handle VORNIX_bitmap_get_next(const char *export_name, vornix_handle handle) {
    bitmap_texture *t = checked_record<bitmap_texture>(handle, export_name);
    return t ? bitmap_texture_get_handle(t->next) : 0;
}

// Only searches the table and loads nothing. The transparent index is part of the question along
// with the name.
vornix_handle VORNIX_bitmap_get_handle(const char *export_name, const char *file_name, int transparent_index) {
    if (!file_name) {
        return null_name(export_name);
    }
    return bitmap_texture_get_handle(bitmap_texture_find(shared_tables.bitmaps, file_name, transparent_index));
}

// The world is put in place before the bitmap is created, and a non-zero result from that step
// ends the call with 0. With a world already loaded the replacement is skipped, so loading a
// bitmap never discards the user's world.
vornix_handle VORNIX_bitmap_load(const char *export_name, const char *file_name, int transparent_index) {
    if (!file_name) {
        return null_name(export_name);
    }
    // A bitmap needs a world to belong to: the empty editor world when none is loaded.
    if (!world_status.loaded && engine_replace_world(nullptr, "", "", LOAD_EDITOR_MODE) != 0) return 0;
    return bitmap_texture_get_handle(bitmap_texture_create(&shared_tables.bitmaps, file_name, transparent_index));
}

// The table's head is passed by address because removing the first bitmap has to change it.
int VORNIX_bitmap_unload(const char *export_name, vornix_handle handle) {
    bitmap_texture *t = checked_record<bitmap_texture>(handle, export_name);
    return t ? bitmap_texture_delete(&shared_tables.bitmaps, t) : -1;
}

const char *VORNIX_bitmap_get_name(const char *export_name, vornix_handle handle) {
    bitmap_texture *t = checked_record<bitmap_texture>(handle, export_name);
    return t ? bitmap_texture_get_name(t) : nullptr;
}

// The checked record is passed on even when it is null, so the value for a bad handle is the one
// bitmap_texture_get_width gives.
int VORNIX_bitmap_get_width(const char *export_name, vornix_handle handle) {
    return bitmap_texture_get_width(checked_record<bitmap_texture>(handle, export_name));
}

int VORNIX_bitmap_get_height(const char *export_name, vornix_handle handle) {
    return bitmap_texture_get_height(checked_record<bitmap_texture>(handle, export_name));
}

// The pixels come from the same call that merging and the fingerprint use, so what a caller writes
// through this pointer is seen by both.
unsigned char *VORNIX_bitmap_get_memory(const char *export_name, vornix_handle handle) {
    return bitmap_texture_get_pixels(checked_record<bitmap_texture>(handle, export_name));
}

// The entries are 16-bit pixels, not the three-byte colours of rgb_palette that a merge reads.
uint16_t *VORNIX_bitmap_get_palette(const char *export_name, vornix_handle handle) {
    return bitmap_texture_get_normal_palette(checked_record<bitmap_texture>(handle, export_name));
}

int VORNIX_bitmap_get_palette_size(const char *export_name, vornix_handle handle) {
    bitmap_texture *t = checked_record<bitmap_texture>(handle, export_name);
    return t ? t->image.palettes.palette_size : 0;
}

int VORNIX_bitmap_get_transparent_index(const char *export_name, vornix_handle handle) {
    return bitmap_texture_get_transparent_index(checked_record<bitmap_texture>(handle, export_name));
}

// A result of -1 has three causes: a bad handle, a null output, or a bitmap without a transparent
// index.
int VORNIX_bitmap_get_transparent_rgb(const char *export_name, vornix_handle handle, int *r, int *g, int *b) {
    bitmap_texture *t = checked_record<bitmap_texture>(handle, export_name);
    if (!t || !outputs_given(export_name, r, g, b)) return -1;
    return bitmap_get_transparent_rgb(t, r, g, b);
}

// Each component keeps its low eight bits and is not limited: 256 becomes 0 and -1 becomes 255. A
// result equal to the palette size means the transparent colour, so it must not be used as a
// palette entry unchecked.
int VORNIX_bitmap_rgb_color_to_index(const char *export_name, vornix_handle handle, int r, int g, int b) {
    bitmap_texture *t = checked_record<bitmap_texture>(handle, export_name);
    return t ? bitmap_rgb_color_to_index(t, r & 0xFF, g & 0xFF, b & 0xFF) : -1;
}

// The mask wraps the index before the palette check: 256 reads entry 0, and -1 asks for entry 255,
// which fails in a smaller palette.
int VORNIX_bitmap_index_to_rgb(const char *export_name, vornix_handle handle, int index, unsigned char *r,
                               unsigned char *g, unsigned char *b) {
    bitmap_texture *t = checked_record<bitmap_texture>(handle, export_name);
    if (!t || !outputs_given(export_name, r, g, b)) return -1;
    return bitmap_index_to_rgb(t, index & 0xFF, r, g, b);
}

// Index and colour wrap to eight bits as in the lookups above, so a red of 300 is stored from 44.
int VORNIX_bitmap_set_palette_color(const char *export_name, vornix_handle handle, int index, int r, int g, int b) {
    bitmap_texture *t = checked_record<bitmap_texture>(handle, export_name);
    return t ? bitmap_set_palette_color(t, index & 0xFF, r & 0xFF, g & 0xFF, b & 0xFF) : -1;
}

vornix_handle VORNIX_bitmap_resample(const char *export_name, vornix_handle handle, int width, int height) {
    bitmap_texture *t = checked_record<bitmap_texture>(handle, export_name);
    if (!t) return 0;
    // With no world loaded the copy is made in the rendering manager's pixel format.
    if (!world_status.loaded) {
        // The load options change only if the format was accepted, which keeps them in step with
        // the format in use. Both must be settled before the duplicate below is made.
        const rendering_manager_record &m = rendering_manager;
        if (set_pixel16_format(m.red_bits, m.green_bits, m.blue_bits))
            load_options.pixel_format = pixel_format_bits{m.red_bits, m.green_bits, m.blue_bits};
    }
    return bitmap_texture_get_handle(bitmap_texture_duplicate(&shared_tables.bitmaps, t, width, height));
}

// A result of 0 can mean an unused bitmap or a bad handle.
int VORNIX_bitmap_get_number_of_polygons_using_bitmap(const char *export_name, vornix_handle handle) {
    bitmap_texture *t = checked_record<bitmap_texture>(handle, export_name);
    return t ? bitmap_count_polygons_using(t) : 0;
}

int VORNIX_bitmap_save(const char *export_name, vornix_handle handle, const char *file_name) {
    bitmap_texture *t = checked_record<bitmap_texture>(handle, export_name);
    if (!t) return 0;
    // The table's failure value (0) stands for a failed check: a save that breaks off is a file
    // not written.
    try {
        // Exceptions derived from std::exception end here as a report and -1, so they do not reach
        // the caller of the export.
        return bitmap_save_to_file(export_name, t, file_name);
    } catch (const std::exception &e) {
        reportf("%s: %s\n", export_name, e.what());
        return -1;
    }
}

vornix_handle VORNIX_bitmap_merge(const char *export_name, vornix_handle handle1, vornix_handle handle2, int mode,
                                  double weight1, double weight2, int level) {
    bitmap_texture *b1 = checked_record<bitmap_texture>(handle1, export_name);
    // The second handle is looked up only after the first has passed. The same handle may be given
    // twice.
    bitmap_texture *b2 = b1 ? checked_record<bitmap_texture>(handle2, export_name) : nullptr;
    if (!b1 || !b2) return 0;
    return bitmap_texture_get_handle(bitmap_merge(export_name, b1, b2, mode, weight1, weight2, level));
}

}  // namespace vornix_impl
