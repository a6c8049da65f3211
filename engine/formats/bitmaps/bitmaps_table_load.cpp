// Loading the bitmaps of a world into the table after the world was read, binding animated polygons
// to their animations, and rebuilding palettes for a new fog colour.
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/bsp/bsp_node.h"
#include "core/bsp/static_object.h"
#include "core/objects/dynamic_object.h"
#include "core/bsp/world_module.h"
#include "core/files/file_identity.h"
#include "core/files/find_file.h"
#include "core/groups/group.h"
#include "core/log/host_progress.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/log/report_kept.h"
#include "core/polygons/polygon.h"
#include "core/text/jstring.h"
#include "core/world/refused_pictures.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/bitmaps/bitmap_file_marks.h"
#include "formats/bitmaps/bitmap_texture.h"

namespace {

constexpr int longest_path = 4096;

std::string bitmap_path(const char *folder, const char *name) {
    char path[longest_path];
    if (str_concatenate_paths(path, sizeof path, name, folder) != 0) return name ? name : "";
    return path;
}

void advance_progress() {
    ++log_window.progress;
    if (log_window.progress > log_window.target) log_window.target = 10 + std::rand() % 20;
    log_window_update_progress();
}

// The textures a load has taken for its world's names, each from the world's own bitmaps folder.
// Bitmaps stay in the table from one world to the next, but one of them stands in for a name only
// when it is the picture of the very file the load's rules choose in this folder (read from it or
// saved into it, and not drawn into since): a bitmap of the same title from another folder is not
// this world's, and the next save would write it over this world's file. A world added into the
// current one shares the current world's bitmaps by title: the two become one world, whose file
// names one picture per title.
//
// Where a folder's file system keeps no change time of its own, a file put there with the time and
// size of the one it replaces (a `cp -p`, an unzip) lies exactly as that one did: no bitmap stands
// in for a file there, whatever the file's time (a copy that keeps times brings an old one), and the
// file is read again.
struct load_bitmaps {
    std::unordered_set<const bitmap_texture *> taken;
    // The change times of each folder looked in, probed once (the write test a read makes beside a picture).
    std::unordered_map<std::string, change_times> folders;

    change_times change_times_beside(const std::string &file) {
        if (load_options.write_no_bitmap_side_files) return change_times::unknown;
        const std::size_t cut = file.find_last_of('/');
        const auto [at, first] = folders.try_emplace(cut == std::string::npos ? std::string() : file.substr(0, cut));
        if (first) at->second = probe_beside(file + "stam5421.txt").times;
        return at->second;
    }

    bool stands_in(bitmap_texture *t, const std::string &path) {
        if (taken.count(t) || load_options.adding_a_world) return true;
        char chosen[longest_path];
        if (bitmap_texture_find_file(chosen, sizeof chosen, path.c_str()) == bitmap_file_none) return false;
        const std::string file = real_file_path(chosen);
        return bitmap_texture_file_marked(t, file, bitmap_texture_fingerprint(t), change_times_beside(file));
    }

    // The texture of the name already taken by this load or standing in for it; else nullptr.
    bitmap_texture *find(const std::string &path, int transparent_index) {
        bitmap_texture *t = bitmap_texture_find(shared_tables.bitmaps, path.c_str(), transparent_index);
        if (!t || !stands_in(t, path)) return nullptr;
        taken.insert(t);
        return t;
    }

    // The texture of the picture, read into the world's table; NULL when the picture cannot be
    // read, which is then noted with the first line its reading reported, for the host to tell.
    bitmap_texture *create_or_note_refused(const std::string &path, int transparent_index) {
        const first_report_kept reported;
        bitmap_texture *t = bitmap_texture_read(&shared_tables.bitmaps, path.c_str(), transparent_index);
        if (!t) {
            char chosen[longest_path];
            if (bitmap_texture_find_file(chosen, sizeof chosen, path.c_str()) != bitmap_file_none)
                note_refused_picture(chosen, reported.text());
            else
                note_refused_picture(path, "no .bmp, .jpg or .jbm file of that name was found");
            return nullptr;
        }
        taken.insert(t);
        return t;
    }
};

// The load running (the backgrounds' binding reaches it through a plain function).
load_bitmaps *this_load = nullptr;

// One pass over the polygons of a tree, binding either the bitmaps or the second bitmaps.
struct polygon_binder {
    polygon_binder(const char *folder_, group *top_, bool second_) : folder(folder_), top(top_), second(second_) {}
    const char *folder;
    group *top;
    bool second;  // binds the second bitmaps, always with transparent index -1
    // The host's progress over both passes: polygons seen, of twice those of the tree.
    long long *seen = nullptr;
    long long to_see = 0;
    int created = 0;
    int failed = 0;
    std::unordered_set<const polygon *> missing;  // tried once and failed

    void mark_missing_from(polygon *from, const char *name) {
        for (polygon *p = from; p; p = p->next) {
            const char *other = second ? p->rare().second_bitmap_name : p->bitmap_name;
            if (other && jstricmp(other, name) == 0) missing.insert(p);
        }
    }

    void bind(polygon *p) {
        if (missing.count(p)) return;
        const char *name = second ? p->rare().second_bitmap_name : p->bitmap_name;
        if (!name) return;
        // A second bitmap's name is a rarely set field: a polygon that has one has its entry.
        bitmap_texture *&slot = second ? p->rare_to_write().second_bitmap : p->bitmap;
        if (slot) return;
        if (!second && p->has_animation) return;
        if (!group_is_groupA_included_in_enabled_parts_of_groupB(p->group, top)) return;
        const std::string path = bitmap_path(folder, name);
        const int transparent = second ? -1 : p->transparent_index;
        bitmap_texture *t = this_load->find(path, transparent);
        if (!t) {
            t = this_load->create_or_note_refused(path, transparent);
            advance_progress();
            if (!t) {
                mark_missing_from(p, name);
                ++failed;
                return;
            }
            ++created;
        }
        slot = t;
        if (!second) polygon_take_bitmap_colour(p, t);
    }

    void walk(bsp_node *node) {
        if (!node) return;
        walk(node->back);
        walk(node->front);
        for (static_object *o = node->objects; o; o = o->next)
            if (o->module) walk(o->module->bsp_root);
        for (dynamic_object *d : node->dynamic_objects)
            for (; d; d = d->node_next)
                if (d->module) walk(d->module->bsp_root);
        for (polygon *p = node->polygons; p; p = p->next) {
            bind(p);
            host_progress_advance(++*seen, to_see);
        }
    }
};

// Binds every frame of the animations of the last world. 0, or -1 when a frame failed.
int load_animations_bitmaps(const char *folder) {
    int total = 0;
    for (animation2d *a = world_lists.animations; a; a = a->next)
        for (frame_item *list : a->lists) total += count_items(list);
    log_window.target = total;
    int result = 0;
    for (animation2d *a = world_lists.animations; a; a = a->next) {
        if (!a->part_of_last_world) continue;
        for (frame_item *list : a->lists) {
            for (frame_item *item = list; item; item = item->next) {
                if (item->bitmap || !item->bitmap_name) continue;
                const std::string path = bitmap_path(folder, item->bitmap_name);
                bitmap_texture *t = this_load->find(path, item->transparent_index);
                if (!t) {
                    t = this_load->create_or_note_refused(path, item->transparent_index);
                    advance_progress();
                }
                if (!t) result = -1;
                item->bitmap = t;
            }
        }
    }
    return result;
}

// A background picture's texture: found or created with no transparent index.
bitmap_texture *bind_background_picture(const char *folder, const char *name) {
    const std::string path = bitmap_path(folder, name);
    bitmap_texture *t = this_load->find(path, -1);
    if (!t) {
        t = this_load->create_or_note_refused(path, -1);
        advance_progress();
    }
    return t;
}

}  // namespace

int init_bitmaps_table(world_module *main_module, const char *folder, group *top_group) {
    // Each folder the pictures are looked for in is listed once for the whole load, not once per
    // picture; a later load lists it again.
    const load_listings listings;
    log_window_set_progress_caption("Bitmaps");
    load_bitmaps load;
    this_load = &load;
    const struct ended {
        ~ended() { this_load = nullptr; }
    } at_end;
    bsp_node *root = main_module ? main_module->bsp_root : nullptr;
    long long seen = 0;
    const long long to_see = host_progress_listened() ? 2LL * bsp_count_polygons_with_objects(root) : 0;
    polygon_binder first(folder, top_group, false);
    first.seen = &seen;
    first.to_see = to_see;
    first.walk(root);
    // Second bitmaps get their own pass: a polygon whose first bitmap is missing still gets its
    // second one, and a second bitmap that fails keeps its name for the next save.
    polygon_binder second(folder, top_group, true);
    second.seen = &seen;
    second.to_see = to_see;
    second.walk(root);
    int result = first.failed || second.failed ? -1 : 0;

    log_window_set_progress_caption("animations");
    if (load_animations_bitmaps(folder) != 0) {
        reportf("init_bitmaps_table: load_animations_bitmaps failed\n");
        result = -1;
    }
    log_window_set_progress_caption("backgrounds");
    if (background_bitmaps.bind_last_world &&
        background_bitmaps.bind_last_world(bind_background_picture, folder) != 0) {
        reportf("init_bitmaps_table: load_backgrounds_bitmaps failed\n");
        result = -1;
    }
    shared_tables.loaded_bitmaps_count = first.created + second.created;
    log_window_set_progress_caption("General");
    return result;
}

int connect_polygons_to_animations(world_module *modules, animation2d *animations) {
    for (world_module *m = modules; m; m = m->next) {
        for (polygon *p = m->bsp_root ? m->bsp_root->polygons : nullptr; p; p = p->next) {
            if (!p->has_animation || p->rare().anim) continue;
            animation2d *a = animation_find_using_name(animations, p->bitmap_name);
            if (!a) {
                reportf("Animation %s is missing !!!\n", p->bitmap_name ? p->bitmap_name : "");
                return -1;
            }
            p->set_rare(&polygon_rare::anim, a);
            p->bitmap = animation_get_first_bitmap(a);
            polygon_update_draw_type(p);
        }
    }
    return 0;
}

int change_all_bitmaps_palettes(int fog_r, int fog_g, int fog_b) {
    int count = 0;
    for (bitmap_texture *t = shared_tables.bitmaps; t; t = t->next) {
        if (change_palettes(&t->image.palettes, fog_r, fog_g, fog_b) == 0) ++count;
        for (mipmap_level *level = t->mipmap_levels; level; level = level->next)
            change_palettes(&level->image->palettes, fog_r, fog_g, fog_b);
    }
    return count;
}

int update_bitmaps_to_atmosphere_color() {
    const unsigned char *fog = render_settings.atmosphere_rgb;
    int count = 0;
    for (bitmap_texture *t = shared_tables.bitmaps; t; t = t->next) {
        const unsigned char *stored = t->image.palettes.fog_rgb;
        if (stored[0] == fog[0] && stored[1] == fog[1] && stored[2] == fog[2]) continue;
        change_palettes(&t->image.palettes, fog[0], fog[1], fog[2]);
        for (mipmap_level *level = t->mipmap_levels; level; level = level->next)
            change_palettes(&level->image->palettes, fog[0], fog[1], fog[2]);
        ++count;
    }
    return count;
}
