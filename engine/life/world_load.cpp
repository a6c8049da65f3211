#include <cstdlib>
#include <ctime>

#include "life/engine_life.h"
#include "core/settings/engine_settings.h"
#include "core/log/log_files.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/text/jstring.h"
#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "life/world_dispatch.h"
#include "life/world_load.h"
#include "core/bsp/world_module.h"
#include "core/world/refused_pictures.h"
#include "core/world/refused_polygons.h"
#include "core/world/world_state.h"
#include "motion/motion.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "core/colour/pixel16.h"
#include "render/raster/span_routines.h"
#include "render/rendering_manager.h"
#include "vxplatform/keystore.h"

namespace {

bool is_binary_world_extension(const char *extension) {
    for (const char *binary : {"kelmar", "vornix3d", "VORNIX"})
        if (jstricmp(extension, binary) == 0) return true;
    return false;
}

// The empty world: one module "MAIN" whose root node has no polygon.
int make_empty_main_module() {
    world_module *main = init_module();
    if (!main || !(main->name = j_strdup("MAIN"))) {
        free_module(main);
        if (report_switch) report_error(2, ": init_object failed\n");
        return -1;
    }
    if (engine_set_last_main_module_name("MAIN") != 0) {
        free_module(main);
        return -1;
    }
    module_add_to_list(&world_lists.modules, main);
    main->bsp_root = init_bsp_node();
    if (!main->bsp_root) {
        if (report_switch) report_error(2, ": faild init bsp_node\n");
        module_remove_from_list(&world_lists.modules, main);
        free_module(main);
        return -1;
    }
    return 0;
}

bool log_window_shown() { return log_window.visible == 1 && log_window.window != 0; }

}  // namespace

int engine_load_world(const char *file, const char *world_folder, const char *bitmaps_folder, int flags,
                      int red_bits, int green_bits, int blue_bits) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    clear_refused_polygons();
    clear_refused_pictures();
    open_log_files();
    const unsigned char adding = load_options.adding_a_world;
    engine_init_once();
    reset_world_block((flags & LOAD_EDITOR_MODE) ? 1 : 0, red_bits, green_bits, blue_bits, 1);
    init_draw_y_line_table();
    load_options.adding_a_world = adding;
    engine_state.world.closing = 0;
    if (world_folder) j_duplicate_name(&world_lists.world_folder, world_folder);
    if (bitmaps_folder) j_duplicate_name(&world_lists.bitmaps_folder, bitmaps_folder);
    apply_load_flags(flags);

    bool binary = false;
    if (file) {
        char extension[256];
        str_get_extension(extension, sizeof extension, file);
        binary = is_binary_world_extension(extension);
        if (engine_read_world_design(world_folder, file, nullptr) != 0) {
            reportf("engine_load_world: read_world_design1 returned error\n");
            return -1;
        }
    } else if (make_empty_main_module() != 0) {
        return -1;
    }
    // A binary world digests itself while it is read.
    if (!binary && engine_digest_worlds(world_lists.bitmaps_folder, world_lists.modules, 1) != 0) {
        reportf("engine_load_world: digest worlds failed\n");
        return -1;
    }
    // The digest may have switched the z-buffer on again.
    if ((flags & LOAD_NO_ZBUFFER) && !world_status.editor_mode) render_settings.zbuffer_mode = 0;
    return 0;
}

int engine_replace_world(const char *file_name, const char *world_folder, const char *bitmaps_folder,
                         int load_flags) {
    try {
        // The key asks for one load that records render locations; it is used up here.
        if (vxp::key_store_delete_key(render_locations_key)) load_flags |= LOAD_RECORD_RENDER_LOCATIONS;
        engine_init_once();
        apply_bsp_presets(load_flags);
        world_status.loaded = 0;
        log_window_set_progress_caption("Load world");
        if (file_name && log_window_shown()) {
            log_window.target = 0;
            log_window.progress = 0;
            vxp::show_window(log_window.window, true);
            log_window_update_progress();
        }
        engine_close_world(0);
        navigator_destroy();
        if (load_flags & 0x1) navigator_create();
        const pixel16_format &format = current_pixel16_format;
        if (engine_load_world(file_name, world_folder, bitmaps_folder, load_flags, format.red.bits,
                              format.green.bits, format.blue.bits) != 0) {
            // Nothing of a half-read world stays: the lists are empty but for the bitmaps.
            engine_close_world(0);
            // The progress window goes as after a load that succeeded (the unload's progress made
            // it again): a hidden one would stay behind with its failure title.
            destroy_log_window();
            return -1;
        }
        if (navigator_exists() && file_name) navigator_on_world_loaded(file_name);
        rendering_manager_sizes_changed();
        unload_unused_bitmaps(&shared_tables.bitmaps);
        update_bitmaps_to_atmosphere_color();
        if (max_points_per_polygon < 100) split_polygons_in_all_modules(max_points_per_polygon);
        destroy_log_window();
        world_status.loaded = 1;
        return 0;
    } catch (...) {
        // Nothing of a half-read world stays; the export's wrapper reports the failure.
        engine_close_world(0);
        destroy_log_window();
        throw;
    }
}
