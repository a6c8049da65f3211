#include "life/engine_life.h"

#include <cstdlib>

#include "core/files/scratch_folder.h"
#include "core/settings/engine_settings.h"
#include "core/log/log_files.h"
#include "core/log/log_window.h"
#include "life/engine_wiring.h"
#include "life/frame_render.h"
#include "life/world_load.h"
#include "core/log/report.h"
#include "core/math/sort.h"
#include "core/memory/alloc.h"
#include "core/memory/large_buffer.h"
#include "core/memory/record_pool.h"
#include "core/names/dictionary.h"
#include "core/profiler/profiler.h"
#include "core/world/world_state.h"
#include "core/colour/pixel16.h"
#include "motion/motion.h"
#include "render/rendering_manager.h"
#include "services/sound/sound_manager.h"
#include "vxplatform/clock.h"
#include "vxplatform/display.h"

namespace {

// The default window as last shown; a window made since (the old one went away) is not shown yet.
vxp::window_id shown_default_window = 0;

}  // namespace

void engine_init_once() {
    if (engine_settings.started == 1) return;
    open_log_files();
    init_engine_settings_record();
    engine_settings.started = 1;
    wire_engine();
    engine_state = engine_state_record{};
    shared_tables.name_dictionary = dictionary_init();
    // Window classes need no registration here: a window carries its class name.
    // The software picture's 5-6-5 format, until a load passes its own.
    {
        const rendering_manager_record &m = rendering_manager;
        if (set_pixel16_format(m.red_bits, m.green_bits, m.blue_bits))
            load_options.pixel_format = pixel_format_bits{m.red_bits, m.green_bits, m.blue_bits};
    }
    // Made once and destroyed at once, as a check that the log window can be made.
    if (get_log_window()) destroy_log_window();
    navigator_destroy();
    world_status = world_status_record{};
    create_default_rendering_window();
    shown_default_window = 0;
    bsp_precision = 1.0;
    max_points_per_polygon = 100;
    bsp_build_parameters[0] = 2.0;
    bsp_build_parameters[1] = 80.0;
    bsp_build_parameters[2] = 80.0;
    std::srand(vxp::tick_count());
    rendering_manager.original_colour_depth = vxp::display_get_mode().bits_per_pixel;
}

int is_engine_initialized() { return engine_settings.started; }

int engine_shutdown() {
    const int original_depth = rendering_manager.original_colour_depth;  // the reset below clears it
    engine_close_world(1);
    dictionary_free(shared_tables.name_dictionary);
    shared_tables.name_dictionary = nullptr;
    math_free_sort_tables();
    // Releases the picture and its memory DC too.
    reset_rendering_manager();
    reset_frame_timing();
    navigator_destroy();
    // Closed before the count of memory left: the sounds are the engine's records.
    sound_manager_close();
    profiler_switch_off();
    vxp::destroy_window(engine_settings.default_window);
    engine_settings.default_window = 0;
    shown_default_window = 0;
    destroy_log_window();
    free_engine_settings_texts();
    log_window_free_caption();
    remove_scratch_folder();
    // The points' and polygons' blocks were kept for the next world: there is none.
    release_empty_record_pools();
    // So was the buffer world files are read into.
    kept_file_buffer().release();

    // The log keeps its folder outside the allocator, so everything counted is the engine's.
    const std::size_t left = get_total_allocated_bytes();
    if (left != 0)
        reportf("\n\nDLL Didnt free all mem ! %d bytes left. Memory that wasnt freed, will now be freed\n",
                static_cast<int>(left));
    set_log_folder(nullptr);
    // The engine may have changed the display's depth; the user gets the one found at the start.
    if (original_depth != 0) {
        const vxp::display_mode mode = vxp::display_get_mode();
        vxp::display_set_mode(mode.width, mode.height, original_depth);
    }
    const int closed = close_engine_log();
    engine_settings.started = 0;
    return closed;
}

vxp::window_id create_default_rendering_window() {
    if (vxp::is_window(engine_settings.default_window)) return engine_settings.default_window;
    vxp::window_desc desc;
    desc.class_name = "def rend win";
    desc.title = "VORNIX default rendering window";
    desc.width = 300;
    desc.height = 300;
    engine_settings.default_window = vxp::create_window(desc);
    return engine_settings.default_window;
}

void show_default_rendering_window() {
    const vxp::window_id window = create_default_rendering_window();
    if (!window || window == shown_default_window) return;
    vxp::show_window(window, true);
    shown_default_window = window;
}

void hide_default_rendering_window() {
    if (!shown_default_window) return;
    shown_default_window = 0;
    vxp::show_window(engine_settings.default_window, false);
}
