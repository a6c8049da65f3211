#include "render/background/background.h"
#include "render/renderer_state.h"
#include "life/world_load.h"

#include <cstdio>
#include <utility>

#include "core/camera/camera.h"
#include "core/groups/group.h"
#include "core/groups/group_index.h"
#include "core/lights/light.h"
#include "core/log/engine_log_text.h"
#include "core/log/log_files.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/names/dictionary.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_patches.h"
#include "core/pvs/speed_database.h"
#include "core/pvs/visited_points.h"
#include "core/profiler/profiler.h"
#include "core/records/intrusive_list.h"
#include "core/bsp/world_module.h"
#include "core/objects/dynamic_object.h"
#include "core/tracks/track.h"
#include "core/world/world_state.h"
#include "formats/anim3d/anim3d.h"
#include "formats/animations/animation2d.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/bitmaps/bitmaps_index.h"
#include "services/card/card3d.h"
#include "services/sound/sound_manager.h"

namespace {

// The unload writes its summary into an open engine log only: opening the logs would truncate
// both of them, as after a shutdown.
void write_summary(const char *text) {
    if (engine_log()) write_engine_log_text(text);
}

// One line of the memory summary: what a step gave back.
void write_freed(const char *what, std::size_t before) {
    const std::size_t now = get_total_allocated_bytes();
    char line[128];
    std::snprintf(line, sizeof line, "    %s freed %d bytes\n", what, static_cast<int>(before - now));
    write_summary(line);
}

// Some records need no world and can be made while none is loaded: lights, 2D and 3D animations,
// backgrounds, cameras made from saved values, polygons of no list. They sit in the lists of no
// world block, which the next load replaces whole: they go with it (or with the engine's close),
// as a world's own records go with the world, so none is left behind pointing at a bitmap.
void free_records_made_without_a_world(int free_bitmaps) {
    // No world holds any polygon: every polygon handed out in no list is loose.
    free_loose_polygons();
    free_all_lights(&world_lists.lights);
    free_animation_list(std::exchange(world_lists.animations, nullptr));
    free_background_list(std::exchange(world_lists.backgrounds, nullptr));
    world_lists.current_background = nullptr;
    free_anim3d_list(&world_lists.animations3d);
    world_lists.last_animation3d = nullptr;
    free_all_cameras(std::exchange(world_lists.cameras, nullptr));
    world_lists.current_camera = nullptr;
    if (free_bitmaps) {
        intrusive_list<bitmap_texture>::free_all(&shared_tables.bitmaps, bitmap_texture_free);
        bitmaps_index_forget();
    }
}

}  // namespace

void engine_close_world(int free_bitmaps) {
    // The world's records are gone after this: exports that need a world must refuse.
    world_status.loaded = 0;
    // The membership index holds polygons about to be freed.
    group_index_release();
    if (!engine_state.world.block_exists) {
        free_records_made_without_a_world(free_bitmaps);
        return;
    }
    write_summary("\n\n-----------------------\n==== engine_close: ====\n-----------------------\n");
    log_window_set_progress_caption("Closing");
    sound_manager_stop_all_sounds();
    pvs_close_visited_points_file();
    // The engine is closing: the 3D card is left (a load keeps it on).
    if (engine_state.world.closing) card3d_close();
    world_lists.last_main_module_name = static_cast<char *>(j_free(world_lists.last_main_module_name));
    free_renderer_buffers();
    world_lists.world_folder = static_cast<char *>(j_free(world_lists.world_folder));
    world_lists.bitmaps_folder = static_cast<char *>(j_free(world_lists.bitmaps_folder));

    const std::size_t before_bitmaps = get_total_allocated_bytes();
    // Everything that shows a bitmap goes with the world: no reference needs dropping first.
    if (free_bitmaps) {
        intrusive_list<bitmap_texture>::free_all(&shared_tables.bitmaps, bitmap_texture_free);
        bitmaps_index_forget();
    }
    write_summary("Memory usage summary\n---------------------\n");
    write_freed("bitmaps table", before_bitmaps);

    free_animation_list(world_lists.animations);
    world_lists.animations = nullptr;
    free_background_list(world_lists.backgrounds);
    world_lists.backgrounds = nullptr;
    world_lists.current_background = nullptr;
    free_track_list(&world_lists.tracks);
    // The objects' own transitions first: they belong to no animation's list.
    dynamic_free_temporary_3D_sequences(world_lists.dynamic_objects);
    free_anim3d_list(&world_lists.animations3d);
    world_lists.last_animation3d = nullptr;
    free_all_lights(&world_lists.lights);
    free_all_cameras(world_lists.cameras);
    world_lists.cameras = nullptr;
    world_lists.current_camera = nullptr;

    const std::size_t before_modules = get_total_allocated_bytes();
    // Dynamic shadows leave their chains while the blocks that hold them still exist.
    drop_fast_patches();
    free_module_list(world_lists.modules);
    world_lists.modules = nullptr;
    world_lists.main_module = nullptr;
    world_lists.all_polygons = nullptr;
    world_lists.marked_polygon = nullptr;
    free_all_big_blocks();
    write_freed("modules list", before_modules);

    const std::size_t before_objects = get_total_allocated_bytes();
    free_dynamic_list(&world_lists.dynamic_objects);
    world_lists.player_object = nullptr;
    write_freed("dynamic objects", before_objects);

    polygon_list_free(world_lists.layers);
    world_lists.layers = nullptr;
    group_list_free(&world_lists.groups);
    world_lists.groups = nullptr;
    world_lists.group_to_render = nullptr;
    // Polygons made by the exports and never added to the world are in none of the lists freed above;
    // those of a world set aside meanwhile stay with it.
    free_loose_polygons(engine_state.blocks_set_aside > 0);

    // With a world block set aside, its names are in the dictionary too.
    if (engine_state.blocks_set_aside == 0 && !dictionary_is_empty(shared_tables.name_dictionary)) {
        if (report_switch) report_error(1, "engine_close: dictionary is not empty, recovering\n");
        dictionary_free(shared_tables.name_dictionary);
        shared_tables.name_dictionary = dictionary_init();
    }
    world_lists.world_file_path = static_cast<char *>(j_free(world_lists.world_file_path));
    // The records went with the nodes of the trees.
    pvs_release_database();
    char peak[96];
    std::snprintf(peak, sizeof peak, "    Maximum of memory that was needed=%d\n",
                  static_cast<int>(get_peak_allocated_bytes()));
    write_summary(peak);
    if (!profiler.off) write_summary(profiling_results_text().c_str());

    // Every list is gone: no pointer into the freed world stays, and a second unload finds no block.
    world_lists = world_lists_record{};
    engine_state.world.block_exists = 0;
}
