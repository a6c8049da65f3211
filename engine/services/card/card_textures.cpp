#include "services/card/card_textures.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/file_helpers.h"
#include "core/files/find_file.h"
#include "core/files/scratch_folder.h"
#include "core/frame/handle_table.h"
#include "core/log/engine_log_text.h"
#include "core/log/host_progress.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_save.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/bitmaps/bitmaps_index.h"
#include "services/card/card3d.h"
#include "services/card/card_texture_containers.h"

namespace {

constexpr int longest_path = 4096;

const char *name_of(const bitmap_texture *t) {
    const char *name = bitmap_texture_get_name(t);
    return name ? name : "";
}

void log_bitmap_line(const char *file) {
    char line[longest_path + 16];
    std::snprintf(line, sizeof line, "\tbitmap= %s\n", file);
    write_engine_log_text(line);
}

bool ends_in_3d(const char *name) {
    const std::size_t n = std::strlen(name);
    return n >= 3 && jstricmp(name + n - 3, "_3D") == 0;
}

// Where the files of a bitmap are: the folder and title of the file it was read from.
struct bitmap_home {
    std::string file;    // empty for a bitmap made in memory
    int kind = bitmap_file_none;
    std::string folder;  // "" for the current folder
    std::string title;
};

bitmap_home home_of(const bitmap_texture *t) {
    bitmap_home h;
    char buffer[longest_path];
    h.kind = t->image.name ? bitmap_texture_find_file(buffer, sizeof buffer, t->image.name) : bitmap_file_none;
    if (h.kind != bitmap_file_none) h.file = buffer;
    const std::string named = h.kind == bitmap_file_none ? std::string(name_of(t)) : h.file;
    if (str_get_directory(buffer, sizeof buffer, named.c_str()) == 0) h.folder = buffer;
    h.title = str_get_file_name_without_extension(buffer, sizeof buffer, named.c_str()) == 0 && *buffer ? buffer
                                                                                                      : "BITMAP";
    return h;
}

std::string in_folder(const std::string &folder, const std::string &file) {
    return folder.empty() ? file : folder + "/" + file;
}

// The bitmap's card texture comes from the container, made on the device.
int attach(texture_container *c, bitmap_texture *t) {
    if (RestoreFromBitmap(c, *card3d.device) != 0) return -1;
    t->card_texture = c->texture;
    return 0;
}

// Reading a card copy must not put it on the card itself.
bitmap_texture *read_copy(const std::string &path, int transparent_index) {
    void (*load)(bitmap_texture *) = card_textures.load;
    card_textures.load = nullptr;
    bitmap_texture *copy = bitmap_texture_create(&shared_tables.bitmaps, path.c_str(), transparent_index);
    card_textures.load = load;
    return copy;
}

void link(bitmap_texture *t, bitmap_texture *copy) {
    t->card_copy = copy;
    copy->source_bitmap = t;
    // The texture's levels are the copy's: they must halve its size, not the bitmap's.
    if (t->mipmap_levels && !copy->mipmap_levels) bitmap_texture_create_mipmap_levels(copy);
}

// The cached copy at `path` when it can stand for the bitmap on this card: not older than the
// bitmap's file, of the fitted size, with the bitmap's transparent colour. NULL otherwise (a copy
// read only for this check is deleted again).
bitmap_texture *cached_copy(bitmap_texture *t, const std::string &path, const card_texture_size &fitted) {
    const long long time = get_file_modification_time(path.c_str());
    if (time < 0 || time < t->file_time) return nullptr;
    const int transparent = t->image.transparent_index;
    // A bitmap of that name in the table that is not this bitmap's copy stays what it is.
    bitmap_texture *before = bitmap_texture_find(shared_tables.bitmaps, path.c_str(), transparent);
    if (before && before->source_bitmap != t) return nullptr;
    bitmap_texture *copy = before ? before : read_copy(path, transparent);
    if (!copy) {
        report_error(1, "card3d_load_a_bitmap: failed loading the _3d.bmp version");
        return nullptr;
    }
    const bool same_colour = transparent < 0 || std::memcmp(copy->image.transparent_rgb, t->image.transparent_rgb, 3) == 0;
    const bool fits = copy != t && copy->image.width == fitted.width && copy->image.height == fitted.height &&
                      same_colour;
    if (fits) return copy;
    if (!before) bitmap_texture_delete(&shared_tables.bitmaps, copy);
    return nullptr;
}

// The size the bitmap takes on the card: 0 with the card copy in `resized` (NULL when the bitmap
// fits as it is) and, when the copy was read from its cached file, that file in `read_from`.
int fit_bitmap(bitmap_texture *t, bitmap_texture **resized, std::string *read_from) {
    *resized = nullptr;
    const card_texture_size fitted =
        card3d_fit_texture_size(t->image.width, t->image.height, card3d_texture_limits(card3d.caps));
    if (fitted.error) {
        report_error(1, fitted.error);
        return -1;
    }
    // A copy from earlier is kept while it has the size (its file is written again).
    if (bitmap_texture *old = t->card_copy) {
        if (old->image.width == fitted.width && old->image.height == fitted.height) {
            *resized = old;
            return 0;
        }
        t->card_copy = nullptr;
        old->source_bitmap = nullptr;
        bitmap_texture_delete(&shared_tables.bitmaps, old);
    }
    if (fitted.width == t->image.width && fitted.height == t->image.height) return 0;
    const bitmap_home home = home_of(t);
    if (!home.file.empty()) {
        const std::string cached = find_file_without_case(in_folder(home.folder, home.title + "_3d.bmp"));
        if (!cached.empty()) {
            if (bitmap_texture *copy = cached_copy(t, cached, fitted)) {
                link(t, copy);
                *resized = copy;
                *read_from = cached;
                return 0;
            }
        }
    }
    bitmap_texture *copy = bitmap_texture_duplicate(&shared_tables.bitmaps, t, fitted.width, fitted.height);
    if (!copy) return -1;
    const std::string name = std::string(name_of(t)) + "_3d";
    const int renamed = set_jbm_info_name(&copy->image, name.c_str());
    bitmaps_index_forget();
    if (renamed != 0) {
        bitmap_texture_delete(&shared_tables.bitmaps, copy);
        return -1;
    }
    link(t, copy);
    *resized = copy;
    return 0;
}

std::string &scratch_of(std::string &scratch) {
    if (scratch.empty()) scratch = make_scratch_subfolder();
    return scratch;
}

// The BMP file whose picture the card texture shows, or empty (reported). `scratch` receives the
// container's scratch folder when a picture had to be written there.
std::string picture_file(bitmap_texture *t, std::string &scratch) {
    bitmap_texture *copy = nullptr;
    std::string read_from;
    if (fit_bitmap(t, &copy, &read_from) != 0) {
        report_error(1, "card3d_load_a_bitmap: resampling bitmap for 3D card failed");
        return {};
    }
    if (!read_from.empty()) return read_from;
    const bitmap_home home = home_of(t);
    if (copy) {
        // Cached beside the bitmap for later loads, over an older cache of that name; in the
        // scratch folder when the bitmap has no folder of its own or it cannot take the file.
        const std::string file = home.title + "_3d.bmp";
        if (!home.file.empty() && !load_options.write_no_bitmap_side_files) {
            std::string target = find_file_without_case(in_folder(home.folder, file));
            if (target.empty()) target = in_folder(home.folder, file);
            if (jbm_write_bmp_file(copy->image, target.c_str()) == 0) return target;
        }
        if (scratch_of(scratch).empty()) return {};
        const std::string target = in_folder(scratch, file);
        return jbm_write_bmp_file(copy->image, target.c_str()) == 0 ? target : std::string();
    }
    // A bitmap that fits as it is: its own BMP file when the picture is that file's, unresized;
    // else its picture written into the scratch folder (never beside the user's files).
    if (home.kind == bitmap_file_bmp && t->image.width == t->image.first_width &&
        t->image.height == t->image.first_height)
        return home.file;
    if (scratch_of(scratch).empty()) return {};
    const std::string target = in_folder(scratch, home.title + ".bmp");
    if (jbm_write_bmp_file(t->image, target.c_str()) != 0 || find_file_without_case(target).empty()) {
        report_error(1, "card3d_load_a_bitmap: Very Weird ! Internal error");
        return {};
    }
    return target;
}

void release_hook(bitmap_texture *t) {
    if (texture_container *c = d3dtextr_find_texture(t)) card3d_destroy_bitmap_texture(c);
    t->card_texture = nullptr;
}

void load_hook(bitmap_texture *t) { card3d_load_a_bitmap(t); }

}  // namespace

card_texture_limits card3d_texture_limits(const vxcard::device_caps &c) {
    return {c.min_texture_width, c.min_texture_height, c.max_texture_width, c.max_texture_height, c.max_aspect_ratio,
            c.square_only};
}

int card3d_create_bitmap_according_to_card_limitations(bitmap_texture *t, bitmap_texture **resized) {
    if (resized) *resized = nullptr;
    if (!t || !resized) return -1;
    std::string read_from;
    return fit_bitmap(t, resized, &read_from);
}

int card3d_load_a_bitmap(bitmap_texture *t) {
    if (!t || !card3d.device) return -1;
    // A container from an earlier start reads its files again; when they are gone it is made anew.
    if (texture_container *c = d3dtextr_find_texture(t)) {
        if (attach(c, t) == 0) return 0;
        card3d_destroy_bitmap_texture(c);
    }
    std::string scratch;
    const std::string file = picture_file(t, scratch);
    if (file.empty()) {
        if (!scratch.empty()) remove_folder_tree(scratch);
        log_bitmap_line(name_of(t));
        return -1;
    }
    const int flags = t->image.transparent_index >= 0 ? container_transparent : 0;
    texture_container *c = j_D3DTextr_CreateTexture(t, file.c_str(), 0, flags, scratch);
    if (!c) {
        report_error(1, "card3d_load_a_bitmap: problems with loading bitmap into the 3d card");
        log_bitmap_line(file.c_str());
        return -1;
    }
    if (attach(c, t) != 0) {
        report_error(1, "card3d_load_a_bitmap: Failed to restore texture");
        log_bitmap_line(file.c_str());
        card3d_destroy_bitmap_texture(c);
        return -1;
    }
    return 0;
}

void card3d_destroy_bitmap_texture(texture_container *c) {
    if (bitmap_texture *bitmap = texture_container_bitmap(c)) bitmap->card_texture = nullptr;
    d3dtextr_destroy(c);
}

void card3d_load_bitmaps() {
    card_textures.release = release_hook;
    card_textures.load = load_hook;
    // Containers of bitmaps that went while the card was not told (a table dropped whole) go too.
    for (texture_container *c = d3dtextr_first_container(); c;) {
        texture_container *next = c->next;
        if (!texture_container_bitmap(c)) d3dtextr_destroy(c);
        c = next;
    }
    // By handle: loading may add card copies to the table and delete stale ones.
    std::vector<vornix_handle> wanted;
    for (bitmap_texture *t = shared_tables.bitmaps; t; t = t->next)
        if (!t->card_texture && !t->source_bitmap && !ends_in_3d(name_of(t))) wanted.push_back(t->handle);
    const bool windowed = !render_settings.card.full_screen;
    if (windowed) {
        log_window.target = static_cast<int>(wanted.size());
        log_window.progress = 0;
        log_window_set_progress_caption("3D Graphics card");
    }
    long long loaded = 0;
    for (vornix_handle h : wanted) {
        bitmap_texture *t = lookup<bitmap_texture>(h);
        if (t && !t->card_texture && card3d_load_a_bitmap(t) != 0)
            reportf("card3d_load_bitmaps: failed loading bitmap %s\n", name_of(t));
        if (windowed) {
            ++log_window.progress;
            log_window_update_progress();
            host_progress_advance(++loaded, static_cast<long long>(wanted.size()));
        }
    }
    if (windowed) {
        log_window_set_progress_caption("General");
        destroy_log_window();
    }
}

void card3d_release_bitmaps() {
    d3dtextr_invalidate_all();
    for (bitmap_texture *t = shared_tables.bitmaps; t; t = t->next) t->card_texture = nullptr;
    card_textures.load = nullptr;
}

void card3d_forget_bitmaps() {
    d3dtextr_destroy_all();
    card_textures.load = nullptr;
    card_textures.release = nullptr;
}
