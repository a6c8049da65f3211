#include "render/background/background.h"
#include <vector>

#include "core/groups/group_index.h"
#include "core/camera/camera.h"
#include "core/groups/group.h"
#include "core/lights/light.h"
#include "core/groups/group_names.h"
#include "core/groups/groups_made_of_names.h"
#include "core/settings/engine_settings.h"
#include "core/log/host_progress.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/text/jstring.h"
#include "core/bsp/bsp_node.h"
#include "core/bsp/bsp_modules_build.h"
#include "core/bsp/immersion.h"
#include "core/polygons/polygon.h"
#include "core/bsp/static_object.h"
#include "core/bsp/walk.h"
#include "life/speed_database_build.h"
#include "life/world_load.h"
#include "core/bsp/world_module.h"
#include "core/objects/dynamic_object.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "render/render_profiling.h"

namespace {

// A dynamic group below another dynamic group moves with it: only the topmost keeps its flag.
void thin_dynamic_group_flags() {
    for (group *g = world_lists.groups; g; g = g->next) {
        if (!g->dynamic) continue;
        for (const group *above = g->father; above; above = above->father) {
            if (above->dynamic) {
                g->dynamic = 0;
                break;
            }
        }
    }
}

// Gives every polygon of the tree its draw type: front, back, the trees of the static objects'
// modules and of the dynamic objects in the node's two lists, then the node's own polygons.
void update_draw_types(bsp_node *node) {
    if (!node) return;
    update_draw_types(node->front);
    update_draw_types(node->back);
    for (static_object *o = node->objects; o; o = o->next)
        if (o->module) update_draw_types(o->module->bsp_root);
    for (dynamic_object *list : node->dynamic_objects)
        for (dynamic_object *o = list; o; o = o->node_next)
            if (o->module) update_draw_types(o->module->bsp_root);
    for (polygon *p = node->polygons; p; p = p->next) polygon_update_draw_type(p);
}

// `flat_main`, when given, holds the whole list of a main root without children or objects.
void count_polygons_and_nodes(const polygon_walk_order *flat_main) {
    for (world_module *m = world_lists.modules; m; m = m->next)
        m->num_polygons = m == world_lists.main_module && flat_main ? static_cast<int>(flat_main->size())
                                                                    : bsp_count_polygons_with_objects(m->bsp_root);
    modules_count_bsp_nodes(world_lists.modules);
}

// The walk of an editor-mode world is the main root's list: its order comes out of the sort.
// Whether the main root is flat (no children, no objects), as it is after the immersion.
bool prepare_editor_trees(polygon_walk_order &walk) {
    world_module *main = world_lists.main_module;
    walk.clear();
    // No count runs through these walks: the host hears of each of the three as it ends.
    if (main->bsp_root) polygon_list_sort_by_bitmap(&main->bsp_root->polygons, &walk);
    host_progress_advance(1, 3);
    const bsp_node *root = main->bsp_root;
    const bool flat = root && !root->front && !root->back && !root->objects;
    if (flat && world_lists.modules == main && !main->next) thread_all_polygons_list(walk);
    else rebuild_all_polygons_list();
    host_progress_advance(2, 3);
    render_settings.zbuffer_mode = 2;
    for (world_module *m = world_lists.modules; m; m = m->next) {
        // Every polygon was read or placed by this load, its box computed last.
        if (m == main && flat) {
            bsp_prepare_flat_root(m->bsp_root, walk);
            continue;
        }
        bsp_calculate_bounding_boxes_from_polygon_boxes(m->bsp_root);
        bsp_update_polygons_fade_distance(m->bsp_root);
        set_bsp_nodes_visibility(m->bsp_root);
    }
    host_progress_advance(3, 3);
    return flat;
}

int count_top_static_groups() {
    int count = 0;
    for (const group *g = world_lists.groups; g; g = g->next)
        if (!g->father && !g->dynamic) ++count;
    return count;
}

// In editor mode the main root's list is the walk, which `walk` may hold.
bool every_main_polygon_has_group(const polygon_walk_order *walk) {
    if (walk) {
        bool all = true;
        visit_world_walk(walk, [&](const polygon *p) { all = all && p->group; });
        return all;
    }
    const world_module *main = world_lists.main_module;
    for (const polygon *p = main && main->bsp_root ? main->bsp_root->polygons : nullptr; p; p = p->next)
        if (!p->group) return false;
    return true;
}

// Gives an older group called "the_world" a free numbered name.
void rename_old_world_group() {
    group *old = group_find_using_name(world_lists.groups, "the_world");
    if (!old) return;
    char unique[GROUP_NAME_BUFFER_SIZE];
    if (group_register_unique_name("the_world", unique) != 0) return;
    group_unregister_name(old->name);
    if (!group_take_registered_name(old, unique)) {
        group_unregister_name(unique);
        group_register_unique_name(old->name, unique);  // the old name stays registered
    }
}

// The group each module's first placement was made into, by the module's name; the modules forget
// them.
groups_made_of_names groups_made_of_modules(world_module *modules) {
    groups_made_of_names made;
    for (world_module *m = modules; m; m = m->next) {
        if (m->name) made.made(m->name, m->first_group);
        m->first_group = nullptr;
    }
    return made;
}

// Every module but the main one (and those of dynamic objects) has been copied where it is
// placed: it goes.
void drop_modules_but_main() {
    world_module *m = world_lists.modules;
    while (m) {
        world_module *next = m->next;
        if (m != world_lists.main_module && !m->used_by_dynamic_object) {
            if (module_remove_from_list(&world_lists.modules, m) != 0)
                reportf("engine_digest_worlds: extract_module failed\n");
            else
                free_module(m);
        }
        m = next;
    }
}

// The objects the readers staged in the module roots belong to the digest: the collection moves
// those the main tree reaches into the world's list, and the digest frees the rest (all of them
// when it fails before collecting), as no module root owns its staged objects.
void free_staged_dynamic_objects(world_module *modules) {
    for (world_module *m = modules; m; m = m->next)
        if (m->bsp_root) free_dynamic_node_list(&m->bsp_root->dynamic_objects[0]);
}

}  // namespace

int engine_digest_worlds(const char *bitmaps_folder, world_module *modules, int immerse) {
    if (!immerse && report_switch) report_error(1, "engine_digest_worlds: immarse_flag==NO, Not Supported yet\n");
    // A module that a world file declared as its main module comes first: a group that happens to
    // be called "main" is saved as a module of that name too, and may have pushed the declared one
    // to a numbered name (then the first declared one read, the last of the list, is the main).
    world_lists.main_module = nullptr;
    world_module *first_declared = nullptr;
    for (world_module *m = modules; m; m = m->next) {
        if (!m->declared_main) continue;
        first_declared = m;
        if (!world_lists.main_module && m->name && jstricmp(m->name, "MAIN") == 0) world_lists.main_module = m;
    }
    if (!world_lists.main_module) world_lists.main_module = first_declared;
    if (!world_lists.main_module) world_lists.main_module = module_find_using_name(modules, "MAIN");
    const int connected = connect_modules_to_objects(modules);
    if (!world_lists.main_module) {
        reportf("engine_digest_worlds: Cant find the main module !!\n");
        free_staged_dynamic_objects(modules);
        return -1;
    }
    if (connected != 0) {
        reportf("engine_digest_worlds: Some modules are missing!!\n");
        free_staged_dynamic_objects(modules);
        drop_modules_but_main();
        free_object_list(world_lists.main_module->bsp_root->objects);
        world_lists.main_module->bsp_root->objects = nullptr;
        return -1;
    }
    digest_collect_dynamic_objects();
    // Left staged: objects of modules the main tree does not reach (a second main module, a module
    // placed nowhere, a nesting deeper than the collection goes). They are no objects of the world.
    free_staged_dynamic_objects(modules);
    if (connect_tracks_to_cameras(world_lists.cameras) != 0)
        reportf("engine_digest_worlds: Some Tracks are missing (for the cameras)!!\n");
    if (!world_status.editor_mode && !world_lists.dynamic_objects) render_settings.zbuffer_mode = 0;
    if (world_status.editor_mode) install_dynamic_objects(world_lists.modules, world_lists.main_module);
    else make_groups_for_dynamic_objects();
    const int immersed = immerse_a_module(world_lists.main_module);
    if (world_status.editor_mode) free_installed_dynamic_objects(world_lists.modules);
    if (immersed != 0) return -1;
    if (!world_status.editor_mode &&
        immerse_modules_of_dynamic_objects(world_lists.modules, world_lists.main_module) != 0)
        return -1;
    const groups_made_of_names made = groups_made_of_modules(world_lists.modules);
    drop_modules_but_main();
    if (!world_status.editor_mode) thin_dynamic_group_flags();
    rebuild_all_polygons_list();
    digest_place_dynamic_objects();
    if (!load_options.load_no_bitmaps) {
        log_window.target = 50;
        log_window.progress = 0;
        group *top = group_find_using_name(world_lists.groups, world_lists.last_main_module_name);
        if (init_bitmaps_table(world_lists.main_module, bitmaps_folder, top) != 0)
            reportf("engine_digest_worlds: init_bitmaps_table failed\n");
        // A short frame list read from a file repeats its last bitmap, now that bitmaps are bound.
        for (animation2d *a = world_lists.animations; a; a = a->next) animation_normalize_frames(a);
    }
    choose_first_ready_background();
    connect_polygons_to_animations(world_lists.modules, world_lists.animations);
    update_draw_types(world_lists.main_module->bsp_root);

    log_window_set_progress_caption("BSP Tree");
    // The walk in order, kept for the walks below (editor mode: no polygon joins or leaves it).
    polygon_walk_order walk_order;
    const polygon_walk_order *walk = nullptr;
    bool flat_main = false;
    if (world_status.editor_mode) {
        flat_main = prepare_editor_trees(walk_order);
        walk = &walk_order;
    } else {
        static kept_chunk build_chunk;
        start_kept_chunk(build_chunk, "build_bsp_tree");
        build_modules_bsp_trees(world_lists.modules, world_lists.main_module);
        end_kept_chunk(build_chunk);
        rebuild_all_polygons_list();
        // The objects were placed in the flat root: now they go where the tree puts them.
        digest_place_dynamic_objects();
    }

    log_window_set_progress_caption("General");
    count_polygons_and_nodes(flat_main ? walk : nullptr);
    world_lists.average_fade_distance = world_average_fade_distance(walk);
    create_the_world_group(walk);
    // A reference to a group names the module it was made of; the group may be named otherwise.
    chases_follow_groups(made);
    lights_follow_groups(world_lists.lights, made);
    // A light whose target cannot be found has been reported; the world loads all the same.
    light_connect_to_entities(world_lists.lights);
    log_window_set_progress_caption("General");
    if (!world_lists.cameras) camera_create_default_camera(&world_lists.cameras);
    set_current_camera(world_lists.cameras);
    calculate_groups_and_world_bounding_boxes(walk);
    // A world without a stored database (or with an old one) renders without it.
    pvs_load_pvs_database();
    return 0;
}

void choose_first_ready_background() {
    world_lists.current_background = nullptr;
    for (background *b = world_lists.backgrounds; b; b = b->next)
        if (b->pictures_ready == 1) {
            world_lists.current_background = b;
            break;
        }
}

void create_the_world_group(const polygon_walk_order *walk) {
    if (count_top_static_groups() < 2 && every_main_polygon_has_group(walk)) return;
    rename_old_world_group();
    group *top = group_create(&world_lists.groups, "the_world");
    if (!top) return;
    for (group *g = world_lists.groups; g; g = g->next)
        if (g != top && !g->father) group_set_father(g, top);
    visit_world_walk(walk, [&](polygon *p) {
        if (!p->group) polygon_set_group(p, top);
    });
}
