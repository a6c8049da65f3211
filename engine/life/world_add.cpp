#include "life/world_add.h"

#include <cstring>
#include <string>
#include <utility>

#include "core/groups/group_index.h"
#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/frame/world_status.h"
#include "core/groups/group.h"
#include "core/groups/group_names.h"
#include "core/groups/groups_made_of_names.h"
#include "core/lights/light.h"
#include "life/world_binary.h"
#include "core/objects/dynamic_object.h"
#include "life/world_load.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/records/intrusive_list.h"
#include "core/text/jstring.h"
#include "core/tracks/track.h"
#include "core/world/world_state.h"
#include "formats/anim3d/anim3d.h"
#include "formats/animations/animation2d.h"
#include "formats/binary_world/binary_settings.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "core/colour/pixel16.h"
#include "render/background/background.h"
#include "vxplatform/windows.h"

namespace {

bool log_window_shown() { return log_window.visible == 1 && log_window.window != 0; }

polygon *last_of(polygon *p) {
    while (p && p->next) p = p->next;
    return p;
}

// Loads the file as a world of its own in a block of its own, takes its records out (the kinds
// `take` asks for) and puts the current block back. True when the load succeeded; on failure
// nothing is taken and the current world is untouched.
template <typename Take>
bool load_separate_world(const char *file, const char *world_folder, const char *bitmaps_folder, Take take) {
    const world_status_record status = world_status;
    world_block_record saved = set_world_block_aside();
    load_options.adding_a_world = 1;
    bool loaded = false;
    {
        // The readers number the added records' names away from the names of the world set aside,
        // for as long as the load runs (a load that throws leaves no pointer to the block behind).
        struct added_to {
            const world_lists_record *before = engine_state.lists_added_to;
            explicit added_to(const world_lists_record &lists) { engine_state.lists_added_to = &lists; }
            ~added_to() { engine_state.lists_added_to = before; }
        } names_kept_apart(saved.lists);
        const pixel16_format &format = current_pixel16_format;
        loaded = engine_load_world(file, world_folder, bitmaps_folder, LOAD_EDITOR_MODE, format.red.bits,
                                   format.green.bits, format.blue.bits) == 0;
    }
    load_options.adding_a_world = 0;
    if (loaded) take(saved);
    // The rest of the separate world goes (the bitmaps table and the names are shared and stay).
    engine_close_world(0);
    restore_world_block(std::move(saved));
    world_status = status;
    return loaded;
}

template <typename T>
void append_list(T **head, T *added) {
    T **slot = head;
    while (*slot) slot = &(*slot)->next;
    *slot = added;
}

// The added polygons join the end of the main module's root list.
void append_polygons(polygon *added) {
    if (!added || !world_lists.main_module || !world_lists.main_module->bsp_root) return;
    bsp_node *root = world_lists.main_module->bsp_root;
    if (polygon *last = last_of(root->polygons))
        last->next = added;
    else
        root->polygons = added;
    rebuild_all_polygons_list();
    bsp_calculate_bounding_boxes(root);
}

// Makes g hold what was added: the added top-level groups and the loose added polygons.
group *group_of_added_into(group *g, polygon *added, group *added_groups) {
    for (group *a = added_groups; a; a = a->next)
        if (!a->father && a != g) a->father = g;
    group_membership_changed();
    for (polygon *p = added; p; p = p->next)
        if (!p->group) polygon_set_group(p, g);
    return g;
}

// A group that holds what was added: the added top-level groups and the loose added polygons.
group *group_of_added(polygon *added, group *added_groups, const char *file) {
    // A world that brought one top-level group holding all its polygons (a placed .x mesh) is that
    // group.
    group *single = nullptr;
    int tops = 0;
    for (group *a = added_groups; a; a = a->next)
        if (!a->father) {
            single = a;
            ++tops;
        }
    bool all_in_single = tops == 1 && added;
    for (polygon *p = added; p && all_in_single; p = p->next)
        all_in_single = p->group && group_is_groupA_included_in_groupB(p->group, single);
    if (all_in_single) return single;
    char name[GROUP_NAME_BUFFER_SIZE];
    added_world_group_name(file, name, sizeof name);
    group *g = group_create(&world_lists.groups, name);
    if (!g) return nullptr;
    return group_of_added_into(g, added, added_groups);
}

}  // namespace

void added_world_group_name(const char *file, char *name, int size) {
    str_get_file_name_without_extension(name, static_cast<std::size_t>(size), file ? file : "");
    if (jstricmp(name, "main") == 0) jstrcat(name, static_cast<std::size_t>(size), "world");
}

void clear_last_world_marks() {
    for (camera *c = world_lists.cameras; c; c = c->next) c->part_of_last_world = 0;
    for (light *l = world_lists.lights; l; l = l->next) l->part_of_last_world = 0;
    for (animation2d *a = world_lists.animations; a; a = a->next) a->part_of_last_world = 0;
    for (track *t = world_lists.tracks; t; t = t->next) t->part_of_last_world = 0;
    for (background *b = world_lists.backgrounds; b; b = b->next) b->part_of_last_world = 0;
}

spliced_world splice_separate_world(world_block_record &current, bool whole_world) {
    spliced_world s;
    group_membership_changed();
    if (world_module *main = world_lists.main_module) {
        if (main->bsp_root) s.polygons = std::exchange(main->bsp_root->polygons, nullptr);
    }
    world_lists_record &into = current.lists;
    append_list(&into.animations3d, std::exchange(world_lists.animations3d, nullptr));
    s.groups = std::exchange(world_lists.groups, nullptr);
    append_list(&into.groups, s.groups);
    append_list(&into.tracks, std::exchange(world_lists.tracks, nullptr));
    if (whole_world) {
        append_list(&into.cameras, std::exchange(world_lists.cameras, nullptr));
        world_lists.current_camera = nullptr;
    }
    append_list(&into.lights, std::exchange(world_lists.lights, nullptr));
    if (whole_world) {
        append_list(&into.backgrounds, std::exchange(world_lists.backgrounds, nullptr));
        background *shown = std::exchange(world_lists.current_background, nullptr);
        if (!into.current_background) into.current_background = shown;
        Animation_add_list_unique(&into.animations, &world_lists.animations, s.polygons);
    } else {
        append_list(&into.animations, std::exchange(world_lists.animations, nullptr));
    }
    return s;
}

int Animation_add_list_unique(animation2d **target, animation2d **source, polygon *polygons) {
    if (!source || !*source) return 0;
    if (!target) return -1;
    if (!*target) {
        *target = *source;
        *source = nullptr;
        return intrusive_list<animation2d>::count(*target);
    }
    int moved = 0;
    while (animation2d *a = *source) {
        *source = a->next;
        a->next = nullptr;
        if (animation2d *same = animation_find_using_name(*target, a->name)) {
            for (polygon *p = polygons; p; p = p->next)
                if (p->rare().anim == a) p->set_rare(&polygon_rare::anim, same);
            free_animation(a);
        } else {
            animation_add_to_list_head(target, a);
            ++moved;
        }
    }
    if (*source) reportf("Animation_add_list_unique: internal error\n");
    return moved;
}

// The settings a text world carries: its atmosphere and background colour.
struct text_world_settings {
    int brightness = 0;
    double fog_value = 0;
    unsigned char atmosphere_rgb[3] = {0, 0, 0};
    unsigned char background_rgb[3] = {0, 0, 0};
    std::uint16_t background_pixel = 0;
    void take() {
        brightness = render_settings.brightness;
        fog_value = render_settings.fog_value;
        std::memcpy(atmosphere_rgb, render_settings.atmosphere_rgb, 3);
        std::memcpy(background_rgb, render_settings.background_rgb, 3);
        background_pixel = render_settings.background_pixel;
    }
    void apply() const {
        render_settings.brightness = brightness;
        render_settings.fog_value = fog_value;
        std::memcpy(render_settings.atmosphere_rgb, atmosphere_rgb, 3);
        std::memcpy(render_settings.default_atmosphere_rgb, atmosphere_rgb, 3);
        std::memcpy(render_settings.background_rgb, background_rgb, 3);
        render_settings.background_pixel = render_settings.default_background_pixel = background_pixel;
    }
};

group *engine_add_world(const char *file, const char *world_folder, const char *bitmaps_folder,
                        const double *location, int with_settings) {
    world_lists.last_main_module_name = static_cast<char *>(j_free(world_lists.last_main_module_name));
    // The design is read and digested as a world of its own, then spliced in: a file that fails
    // anywhere (a bad block, no MAIN module, a failed digest) leaves the current world as it was.
    spliced_world t;
    text_world_settings settings;
    const bool loaded = load_separate_world(file, world_folder, bitmaps_folder, [&](world_block_record &current) {
        t = splice_separate_world(current, true);
        settings.take();
    });
    if (!loaded) {
        reportf("engine_add_world: read_world_design1 returned error\n");
        return nullptr;
    }
    if (with_settings) settings.apply();
    if (location)
        for (polygon *p = t.polygons; p; p = p->next) polygon_move(p, location);
    append_polygons(t.polygons);
    // A world whose polygons all lie in one group (the loader's "the_world" when it made one) is
    // that group; else a group of its own gathers its groups and loose polygons.
    group *added = group_of_added(t.polygons, t.groups, file);
    if (!added) return nullptr;
    // Lights of the file aimed at no particular group light the added world.
    for (light *l = world_lists.lights; l; l = l->next)
        if (l->part_of_last_world && l->entity_kind == VORNIX_KIND_GROUP && l->entity_to_light == 0 &&
            (!l->entity_name || std::strcmp(l->entity_name, "NULL") == 0))
            light_set_entity_to_light(l, added->handle);
    calculate_groups_and_world_bounding_boxes();
    return added;
}

group *engine_add_world_file(const char *file, const char *world_folder, const char *bitmaps_folder,
                             const double *location, int with_settings) {
    if (!file) return nullptr;
    char extension[256];
    str_get_extension(extension, sizeof extension, file);
    if (jstricmp(extension, "wld") == 0)
        return engine_add_world(file, world_folder, bitmaps_folder, location, with_settings);
    if (is_anim3d_file_name(file)) {
        // A model joins the current world's 3D animations; its first frame's polygons are added.
        char path[4096] = "";
        str_concatenate_paths(path, sizeof path, file, world_folder ? world_folder : "");
        polygon *added = nullptr;
        if (!anim3d_load_md2_file(path, &added)) return nullptr;
        if (render_settings.zbuffer_mode == 0) render_settings.zbuffer_mode = 1;
        append_polygons(added);
        return group_of_added(added, nullptr, file);
    }

    spliced_world t;
    bwf::settings_record settings;
    group *top = nullptr;
    const bool loaded = load_separate_world(file, world_folder, bitmaps_folder, [&](world_block_record &current) {
        t = splice_separate_world(current, true);
        // The added world's render settings replace the loaded world's once its block is back.
        get_engine_settings(settings);
        top = binary_world_top_group();
    });
    if (!loaded) return nullptr;
    if (with_settings) set_engine_settings(settings);
    if (render_settings.zbuffer_mode == 0) render_settings.zbuffer_mode = 1;
    append_polygons(t.polygons);
    // A binary world names the group it was saved from; it holds what was added.
    for (group *g = t.groups; g && top; g = g->next)
        if (g == top) return group_of_added_into(top, t.polygons, t.groups);
    return group_of_added(t.polygons, t.groups, file);
}

int dynamic_load_polygons_from_file(const char *file, polygon **out_list) {
    if (out_list) *out_list = nullptr;
    if (is_anim3d_file_name(file)) {
        if (!anim3d_load_md2_file(file, out_list)) return -1;
        if (render_settings.zbuffer_mode == 0) render_settings.zbuffer_mode = 1;
        return 0;
    }
    spliced_world t;
    const bool loaded = load_separate_world(file, world_lists.world_folder, world_lists.bitmaps_folder,
                                            [&](world_block_record &current) {
                                                t = splice_separate_world(current, false);
                                            });
    if (!loaded) return -1;
    if (render_settings.zbuffer_mode == 0) render_settings.zbuffer_mode = 1;
    if (out_list) *out_list = t.polygons;
    return 0;
}

dynamic_object *dynamic_create_from_file(const char *path) {
    char name[GROUP_NAME_BUFFER_SIZE];
    str_get_file_name_without_extension(name, sizeof name, path ? path : "");
    dynamic_object *o = dynamic_create_empty(name);
    if (!o) return nullptr;
    polygon *list = nullptr;
    // The world's last 3D animation is put aside, so that one left set after the load is the
    // file's own: the object plays it.
    animation3d *remembered = world_lists.last_animation3d;
    world_lists.last_animation3d = nullptr;
    if (!path || dynamic_load_polygons_from_file(path, &list) != 0) {
        world_lists.last_animation3d = remembered;
        reportf("dynamic_create_from_file: failed\n");
        dynamic_delete(o, "dynamic_create_from_file");
        return nullptr;
    }
    if (animation3d *a = world_lists.last_animation3d) {
        o->animation_3d = a;
        o->sequence_3d = a->sequences;
    } else {
        world_lists.last_animation3d = remembered;
    }
    bsp_node *root = o->module->bsp_root;
    root->polygons = list;
    for (polygon *p = list; p; p = p->next) {
        p->set_rare(&polygon_rare::owner, o);
        p->module = o->module;
    }
    bsp_update_polygons_fade_distance(root);
    bsp_calculate_bounding_boxes(root);
    set_bsp_nodes_visibility(root);
    rebuild_all_polygons_list();
    return o;
}

group *add_world_common(const char *file, const char *world_folder, const char *bitmaps_folder,
                        const double *location, int with_settings) {
    log_window_set_progress_caption("Load world");
    if (!world_status.loaded) engine_replace_world(nullptr, "", "", LOAD_EDITOR_MODE);
    if (!world_in_editor_mode()) {
        show_warning_box("VORNIX_engine_add_world:\nWorks only in editor mode !!\n");
        return nullptr;
    }
    const bool show = file && log_window_shown();
    if (show) {
        log_window.target = 0;
        log_window.progress = 0;
        vxp::show_window(log_window.window, true);
        log_window_update_progress();
    }
    clear_last_world_marks();
    load_options.adding_a_world = 1;
    group *added = engine_add_world_file(file, world_folder, bitmaps_folder, location, with_settings);
    load_options.adding_a_world = 0;
    if (!added) {
        if (show) {
            vxp::set_window_title(log_window.window, "!!! Failed loading world !!!\n");
            destroy_log_window();  // the engine's way of minimising its log window
        }
        return nullptr;
    }
    if (show) {
        destroy_log_window();
        // The title "Finished loading" went with the window.
    }
    char base[GROUP_NAME_BUFFER_SIZE], unique[GROUP_NAME_BUFFER_SIZE];
    added_world_group_name(file, base, sizeof base);
    // The group may be one the added file names (its only group): its chases follow it.
    const std::string old_name = added->name;
    // The group's own name leaves the dictionary first: the file's title is then free for it.
    group_unregister_name(added->name);
    if (group_register_unique_name(base, unique) == 0) {
        if (!group_take_registered_name(added, unique)) {
            group_unregister_name(unique);
            group_register_unique_name(added->name, unique);  // the old name stays registered
        }
    } else {
        group_register_unique_name(added->name, unique);  // the old name stays registered
    }
    groups_made_of_names renamed;
    renamed.made(old_name, added);
    chases_follow_groups(renamed);
    update_bitmaps_to_atmosphere_color();
    return added;
}
