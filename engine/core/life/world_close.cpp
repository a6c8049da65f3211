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
#include "formats/animations/animation2d.h"
#include "formats/bitmaps/bitmap_texture.h"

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
    // Sounds are stopped, the render-locations file closed and the 3D card left here once they exist.
    world_globals.last_main_module_name = static_cast<char *>(j_free(world_globals.last_main_module_name));
    // The two draw buffers are freed here once the draw buffer exists.
    world_globals.world_folder = static_cast<char *>(j_free(world_globals.world_folder));
    world_globals.bitmaps_folder = static_cast<char *>(j_free(world_globals.bitmaps_folder));

    const std::size_t before_bitmaps = get_total_allocated_bytes();
    if (free_bitmaps) {
        // Everything that shows a bitmap goes with the world: no reference needs dropping first.
        while (bitmap_texture *t = world_globals.bitmaps) {
            world_globals.bitmaps = t->next;
            bitmap_texture_free(t);
        }
    }
    write_engine_log_text("Memory usage summary\n---------------------\n");
    write_freed("bitmaps table", before_bitmaps);

    free_animation_list(world_globals.animations);
    world_globals.animations = nullptr;
    // The backgrounds, tracks and lights are freed here once they exist, with the
    // temporary 3D sequences of the dynamic objects and the 3D animations.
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
    // The dynamic objects are freed here once they exist.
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
    // The speed database's data is freed here once it exists.
    char peak[96];
    std::snprintf(peak, sizeof peak, "    Maximum of memory that was needed=%d\n",
                  static_cast<int>(get_peak_allocated_bytes()));
    write_engine_log_text(peak);
    // The profiling results are written here once the profiler exists.
}
