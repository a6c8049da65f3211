#include "core/life/world_load.h"

#include <cstdio>

#include "core/camera/camera.h"
#include "core/groups/group.h"
#include "core/log/engine_log_text.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/names/dictionary.h"
#include "core/polygons/polygon.h"
#include "core/bsp/world_module.h"
#include "core/world/world_state.h"

namespace {

// One line of the memory summary: what a step gave back.
void write_freed(const char *what, std::size_t before) {
    const std::size_t now = get_total_allocated_bytes();
    char line[128];
    std::snprintf(line, sizeof line, "    %s freed %d bytes\n", what, static_cast<int>(before - now));
    write_engine_log_text(line);
}

}  // namespace

void engine_close_world(int free_bitmaps) {
    // The world's records are gone after this: exports that need a world must refuse.
    world_loaded = 0;
    if (!world_globals.block_exists) return;
    write_engine_log_text("\n\n-----------------------\n==== engine_close: ====\n-----------------------\n");
    log_window_set_progress_caption("Closing");
    // LATER(sound): the sounds are stopped here.
    // LATER(renderer): the render-locations file is closed here.
    // LATER(card): the 3D card is left here.
    world_globals.last_main_module_name = static_cast<char *>(j_free(world_globals.last_main_module_name));
    // LATER(renderer): the two draw buffers are freed here.
    world_globals.world_folder = static_cast<char *>(j_free(world_globals.world_folder));
    world_globals.bitmaps_folder = static_cast<char *>(j_free(world_globals.bitmaps_folder));

    const std::size_t before_bitmaps = get_total_allocated_bytes();
    // LATER(bitmaps): with free_bitmaps every bitmap of the bitmaps table is deleted here.
    (void)free_bitmaps;
    write_engine_log_text("Memory usage summary\n---------------------\n");
    write_freed("bitmaps table", before_bitmaps);

    // LATER(animations): the 2D animations and the 3D animations are freed here.
    // LATER(backgrounds): the backgrounds are freed here.
    // LATER(motion): the tracks and the dynamic objects' temporary 3D sequences are freed here.
    // LATER(lights): the lights are freed here.
    free_all_cameras(world_globals.cameras);
    world_globals.cameras = nullptr;
    world_globals.current_camera = nullptr;

    const std::size_t before_modules = get_total_allocated_bytes();
    free_module_list(world_globals.modules);
    world_globals.modules = nullptr;
    world_globals.main_module = nullptr;
    world_globals.all_polygons = nullptr;
    world_globals.marked_polygon = nullptr;
    free_all_big_blocks();
    write_freed("modules list", before_modules);

    const std::size_t before_objects = get_total_allocated_bytes();
    // LATER(motion): the dynamic objects are freed here.
    write_freed("dynamic objects", before_objects);

    polygon_list_free(world_globals.layers);
    world_globals.layers = nullptr;
    group_list_free(&world_globals.groups);
    world_globals.groups = nullptr;
    world_globals.group_to_render = nullptr;

    if (!dictionary_is_empty(world_globals.name_dictionary)) {
        if (report_switch) report_error(1, "engine_close: dictionary is not empty, recovering\n");
        dictionary_free(world_globals.name_dictionary);
        world_globals.name_dictionary = dictionary_init();
    }
    world_globals.world_file_path = static_cast<char *>(j_free(world_globals.world_file_path));
    // LATER(speed_database): its data is freed here.
    char peak[96];
    std::snprintf(peak, sizeof peak, "    Maximum of memory that was needed=%d\n",
                  static_cast<int>(get_peak_allocated_bytes()));
    write_engine_log_text(peak);
    // LATER(profiler): the profiling results are written here.
}
