#include "core/world/world_reset.h"

#include <cmath>

#include "core/settings/engine_settings.h"
#include "core/groups/group_index.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "core/colour/pixel16.h"

namespace {

// What the flags choose for the bitmaps: power-of-two rounding (the last set of 0x20, 0x10, 0x40
// wins) and mipmaps (the first set of 0x400, 0x80, 0x200 wins).
void apply_bitmap_flags(int flags) {
    for (int bit : {LOAD_POWER_OF_TWO_NEAREST, LOAD_POWER_OF_TWO_UP, LOAD_POWER_OF_TWO_DOWN})
        if (flags & bit) load_options.power_of_two_rounding = bit;  // 16 up, 32 nearest, 64 down

    struct mipmap_choice {
        int bit;
        double bias, factor;
    };
    constexpr mipmap_choice mipmap_choices[] = {
        {LOAD_MIPMAPS_NORMAL, 0.0, 1.0}, {LOAD_MIPMAPS_SHARP, -1.0, 0.5}, {LOAD_MIPMAPS_BLURRED, 1.0, 2.0}};
    for (const mipmap_choice &choice : mipmap_choices) {
        if (!(flags & choice.bit)) continue;
        load_options.mipmaps_for_all = 1;
        load_options.mipmap_level_bias = choice.bias;
        load_options.mipmap_level_factor = choice.factor;
        break;
    }
}

void set_default_vertex_grey(unsigned char grey, double brightness_factor) {
    for (unsigned char &channel : load_options.default_vertex_rgb) channel = grey;
    load_options.default_vertex_colour = (grey << 16) | (grey << 8) | grey;
    load_options.default_vertex_brightness_factor = brightness_factor;
}

}  // namespace

void reset_world_block(int editor_mode, int red_bits, int green_bits, int blue_bits, int keep_bitmaps) {
    // Every field takes its reset value from the records' own initialisers; the name dictionary
    // and (with keep_bitmaps = 1) the bitmaps table are shared, not part of the block.
    group_membership_changed();
    engine_state.world = world_block_record{};
    engine_state.world.block_exists = 1;
    if (keep_bitmaps != 1) shared_tables.bitmaps = nullptr;

    world_status.editor_mode = editor_mode;
    load_options.ignore_back_faced_polygons_for_collision = static_cast<unsigned char>(editor_mode);
    if (set_pixel16_format(red_bits, green_bits, blue_bits))
        load_options.pixel_format = pixel_format_bits{red_bits, green_bits, blue_bits};
    render_settings.background_pixel = convert_rgb_to_pixel16(160, 160, 170);
    render_settings.default_background_pixel = render_settings.background_pixel;
    const double reserved_length = std::sqrt(2.0);
    render_settings.reserved_direction[0] = -1.0 / reserved_length;
    render_settings.reserved_direction[2] = -1.0 / reserved_length;
    world_lists.bitmaps_folder = j_strdup("bitmaps");
    // The rasteriser's table of scan-line routines is filled by the load, above this layer.
    reset_polygon_counters();
    // The renderer's coverage and z-buffers keep their cell sizes; the first frame sizes them.
}

void apply_bsp_presets(int flags) {
    if ((flags & LOAD_BSP_PRESET_COARSE) == LOAD_BSP_PRESET_COARSE) {
        bsp_build_parameters[1] = 20000.0;
        bsp_build_parameters[2] = 30000.0;
    } else if (flags & LOAD_BSP_PRESET_FINE) {
        bsp_build_parameters[1] = 80.0;
        bsp_build_parameters[2] = 79.9;
    }
}

void apply_load_flags(int flags) {
    apply_bitmap_flags(flags);
    if (flags & LOAD_VERTEX_GREY_116) set_default_vertex_grey(116, 0.6);
    else if (flags & LOAD_VERTEX_GREY_146) set_default_vertex_grey(146, 0.75);
    if (flags & LOAD_BSP_FOR_OBJECT_MODULES) load_options.bsp_for_object_modules = 1;
    if (flags & LOAD_NO_BSP_FOR_MAIN_MODULE) load_options.bsp_for_main_module = 0;
    if (flags & LOAD_NO_BITMAP_SIDE_FILES) load_options.write_no_bitmap_side_files = 1;
    if (flags & LOAD_NO_BITMAPS) load_options.load_no_bitmaps = 1;
    if ((flags & LOAD_NO_ZBUFFER) && !world_status.editor_mode) render_settings.zbuffer_mode = 0;
    // Without a z-buffer the objects cannot be drawn in depth order: they get trees of their own.
    if (render_settings.zbuffer_mode == 0) load_options.bsp_for_object_modules = 1;
    if (flags & LOAD_RECORD_RENDER_LOCATIONS) load_options.record_render_locations = 1;
}

int engine_set_last_main_module_name(const char *name) {
    return j_duplicate_name(&world_lists.last_main_module_name, name);
}

void set_world_file_path(const char *path) { j_duplicate_name(&world_lists.world_file_path, path); }

dynamic_object *get_player_object() { return world_lists.player_object; }
world_module *get_modules_list() { return world_lists.modules; }
world_module *get_main_module() { return world_lists.main_module; }
dynamic_object *get_dynamic_objects_list() { return world_lists.dynamic_objects; }
group *get_groups_list() { return world_lists.groups; }
track *get_tracks_list() { return world_lists.tracks; }
animation2d *get_animations_list() { return world_lists.animations; }
camera *get_cameras_list() { return world_lists.cameras; }
background *get_backgrounds_list() { return world_lists.backgrounds; }
