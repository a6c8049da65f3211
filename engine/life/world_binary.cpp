/*
 * Reads a binary world into the global world_lists and links the records that came out of it. A
 * read first makes a main module with an empty root, lets the format's reader fill that root's
 * polygon list, and keeps the handle of the top group it got back. The digest finds the module by
 * name and ties objects, tracks, bitmaps, backgrounds, groups and cameras together. Two further
 * functions carry backgrounds between the engine's list and the format's plain records.
 */
#include "life/world_binary.h"

#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/files/file_helpers.h"
#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/files/find_file.h"
#include "core/frame/world_status.h"
#include "life/world_load.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/binary_world/binary_hooks.h"
#include "formats/binary_world/binary_reader.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "render/background/background.h"
#include "render/fade_refresh.h"

void binary_world_collect_backgrounds(bool marked_only, std::vector<binary_background> &out) {
    for (const background *b = world_lists.backgrounds; b; b = b->next) {
        if (marked_only && b->save_flag != 1) continue;
        binary_background r;
        r.name = b->name ? b->name : "";
        // Only the file name is kept, without its folder; a background without frames or a bitmap
        // name leaves the picture empty.
        if (b->frames && b->frames->bitmap_name) r.picture = bwf::file_part(b->frames->bitmap_name);
        r.pictures_kind = b->pictures_kind;
        r.distance = b->distance;
        r.bottom = b->bottom;
        r.bottom_intensity = b->bottom_intensity;
        r.intensity_step = b->intensity_step;
        out.push_back(r);
    }
}

int binary_world_create_background(const binary_background &r) {
    background *b = background_create(&world_lists.backgrounds, r.name.c_str(), nullptr);
    if (!b) return -1;
    // An empty picture name is skipped and is no failure. When the copy fails, the background
    // leaves the list before it is freed, so the list never points at freed memory.
    if (!r.picture.empty() && j_duplicate_name(&b->frames->bitmap_name, r.picture.c_str()) != 0) {
        background_remove_from_list(&world_lists.backgrounds, b);
        free_background(b);
        return -1;
    }
    b->frames->transparent_index = -1;
    b->pictures_kind = static_cast<std::int16_t>(r.pictures_kind);
    b->distance = r.distance;
    b->bottom = r.bottom;
    b->bottom_intensity = r.bottom_intensity;
    b->intensity_step = r.intensity_step;
    // The file holds the list in its order: the new background goes to the end.
    world_lists.backgrounds = b->next;
    // The creation left the new record at the head. With A, B in the list it gave X, A, B; the
    // head goes back to A and X is hung after B. In an empty list the slot is the head itself.
    b->next = nullptr;
    background **slot = &world_lists.backgrounds;
    while (*slot) slot = &(*slot)->next;
    *slot = b;
    return 0;
}

namespace {

// By handle: a group freed since is never mistaken for a live one.
vornix_handle last_top_group = 0;

}  // namespace

group *binary_world_top_group() { return lookup<group>(last_top_group); }

namespace {

// The module the reader fills: "MAIN" (made unique), with an empty root. NULL (reported) on failure.
world_module *make_main_module() {
    // Cleared before anything can fail, so a failed read doesn't leave the previous world's top
    // group behind.
    last_top_group = 0;
    world_module *main = init_module();
    char name[module_name_capacity + 1] = "MAIN";
    // Each step runs only if the one before it succeeded. The module is in no list yet, so freeing
    // it is enough to undo a failure.
    if (!main || module_find_unique_name(world_lists.modules, name) != 0 || !(main->name = j_strdup(name)) ||
        !(main->bsp_root = init_bsp_node())) {
        free_module(main);
        reportf("engine_read_world_design: failed to make the main module\n");
        return nullptr;
    }
    // engine_digest_worlds prefers a module with this mark to one that merely has the name.
    main->declared_main = 1;
    module_add_to_list(&world_lists.modules, main);
    world_lists.main_module = main;
    engine_set_last_main_module_name(name);
    return main;
}

}  // namespace

int engine_read_world_binary_from_memory(const std::uint8_t *data, std::size_t size) {
    world_module *main = make_main_module();
    if (!main) return -1;
    group *top = nullptr;
    // The reader writes straight into the root's polygon list, so the module must exist first. The
    // module stays listed here even when the result is a failure.
    const int result = bfl_read_world_from_memory(data, size, &main->bsp_root->polygons, &top);
    last_top_group = top ? top->handle : 0;
    return result;
}

int engine_read_world_design_binary_format(const char *path) {
    world_module *main = make_main_module();
    if (!main) return -1;
    group *top = nullptr;
    // A name written on a system that ignores case still finds its file.
    std::string found = path && !file_exists(path) ? find_file_without_case(path) : std::string();
    // The search runs only when the given path does not exist; if it finds nothing, the path goes
    // to the reader unchanged.
    const int result = bfl_read_world(found.empty() ? path : found.c_str(), &main->bsp_root->polygons, &top);
    last_top_group = top ? top->handle : 0;
    // The file's atmospheric intensity reaches every module's fade distances.
    if (world_lists.modules) refresh_fade_distances("engine_set_atmospheric_effect_intensity", true);
    return result;
}

int bfl_digest_world(polygon *first, const bwf::header &, group *top) {
    world_module *main = module_find_using_name(world_lists.modules, "MAIN");
    if (!main) {
        reportf("bfl_digest_world: Cant find the main module !!\n");
        return -1;
    }
    // Without a main module the digest stops before linking anything. Past this point, missing
    // tracks, chase targets or bitmaps are reported and the load goes on, so the result stays 0.
    world_lists.main_module = main;
    if (world_status.editor_mode)
        render_settings.zbuffer_mode = 2;
    else if (!world_lists.dynamic_objects)
        render_settings.zbuffer_mode = 0;
    world_lists.player_object = dynamic_first_player(world_lists.dynamic_objects);
    int result = 0;
    connect_dynamic_objects_to_fathers(world_lists.dynamic_objects);
    if (connect_tracks_to_dynamic_objects(world_lists.dynamic_objects) != 0)
        reportf("bfl_digest_world: Some Tracks are missing!!\n");
    if (connect_tracks_to_cameras(world_lists.cameras) != 0)
        reportf("bfl_digest_world: Some Tracks are missing (for the cameras)!!\n");
    if (connect_chase_objects(world_lists.dynamic_objects) != 0) reportf("bfl_digest_world: connect_chase_objects failed\n");
    if (!load_options.load_no_bitmaps) {
        log_window.progress = 0;
        if (init_bitmaps_table(main, world_lists.bitmaps_folder, top) != 0)
            reportf("bfl_digest_world: init_bitmaps_table failed\n");
        // Frames are normalized after the table is built, because a short frame list repeats its
        // last bitmap and that needs bound bitmaps.
        for (animation2d *a = world_lists.animations; a; a = a->next) animation_normalize_frames(a);
    }
    // Takes the first background whose pictures are ready, or none, so it has to follow the bitmap
    // loading.
    choose_first_ready_background();
    for (polygon *p = first; p; p = p->next) {
        // An animated polygon starts with its animation's first bitmap and keeps its own if there
        // is none. This comes before the draw type is updated.
        if (p->rare().anim)
            if (bitmap_texture *b = animation_get_first_bitmap(p->rare().anim)) p->bitmap = b;
        polygon_update_draw_type(p);
    }
    world_lists.average_fade_distance = world_average_fade_distance();
    // Two top static groups, for example, get a common father "the_world"; a single one is left
    // alone if every main polygon already has a group.
    create_the_world_group();
    // Makes sure the list has a camera before its first one becomes current.
    if (!world_lists.cameras) camera_create_default_camera(&world_lists.cameras);
    set_current_camera(world_lists.cameras);
    return result;
}
