// Making textures: from a bitmap name to a texture in a table (which file is read, where it may be
// read, power-of-two sizes, mipmap levels), duplicates at another size.
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "core/files/file_helpers.h"
#include "core/files/file_identity.h"
#include "core/files/find_file.h"
#include "core/files/scratch_folder.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/records/intrusive_list.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_file_marks.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/bitmaps/bitmaps_index.h"
#include "core/colour/pixel16.h"
#include "formats/jbm/jbm_read.h"
#include "formats/jbm/jbm_resize.h"

namespace {

constexpr int longest_path = 4096;
// Above this many pixels a colour table speeds up the resampling of the levels.
constexpr double mipmap_table_threshold = 196608;

std::string without_extension(const std::string &path) {
    char out[longest_path];
    if (str_remove_extension(out, sizeof out, path.c_str()) != 0) return path;
    return out;
}

std::string file_name_of(const std::string &path) {
    char out[longest_path];
    if (str_get_file_name(out, sizeof out, path.c_str()) != 0) return path;
    return out;
}

// The write test beside `file`: a probe named after it is made exclusively and removed (a file of
// that name that was there before is never touched). It also tells whether the folder's file system
// keeps change times of its own.
folder_probe probe_beside_picture(const std::string &file) { return probe_beside(file + "stam5421.txt"); }

// Copies the file (and for a .jbm its .clr) into a fresh scratch folder; the copy's path, or empty
// when either copy failed (a picture without its palette is not the picture). *copied is the file
// as it lay when its bytes were read for the copy.
std::string copy_to_scratch(const std::string &file, int kind, std::string *folder, file_identity *copied) {
    *folder = make_scratch_subfolder();
    if (folder->empty()) return {};
    const std::string copy = *folder + "/" + file_name_of(file);
    opened_file original(file);
    std::vector<unsigned char> bytes;
    if (!original.read_all(bytes) || save_memory_to_file(copy.c_str(), bytes.data(), bytes.size()) != 0) return {};
    *copied = original.identity();
    if (kind == bitmap_file_jbm) {
        const std::string clr = find_sibling_without_case(file, "clr");
        if (!clr.empty() && j_copy_file(clr.c_str(), (without_extension(copy) + ".clr").c_str()) != 0) return {};
    }
    return copy;
}

bool wants_mipmaps(const bitmap_texture *t) {
    if (t->image.transparent_index >= 0) return false;
    const char *name = t->image.name;
    if (jstristr(name, "NOMIPMAP")) return false;
    return load_options.mipmaps_for_all || jstristr(name, "MIPMAP");
}

void push(bitmap_texture **table, bitmap_texture *t) {
    intrusive_list<bitmap_texture>::push_front(table, t);
    bitmaps_index_pushed(table, t);
}

void unlink_new(bitmap_texture **table, bitmap_texture *t) {
    bitmaps_index_unlinking(table, t);
    intrusive_list<bitmap_texture>::remove(table, t);
}

// The 65536-entry nearest-index table of the image's normal-level palette; empty on failure.
std::vector<unsigned char> index_table_of(const jbm_info &image) {
    const shaded_palettes &p = image.palettes;
    const std::uint16_t *normal = p.normal_level >= 0 && p.normal_level < number_of_palettes
                                      ? p.levels[p.normal_level]
                                      : nullptr;
    std::vector<unsigned char> table;
    if (!normal || p.palette_size < 1) return table;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(p.palette_size) * 3);
    for (int i = 0; i < p.palette_size; ++i) {
        int r, g, b;
        convert_pixel16_to_rgb(normal[i], &r, &g, &b);
        rgb[3 * i] = static_cast<unsigned char>(r);
        rgb[3 * i + 1] = static_cast<unsigned char>(g);
        rgb[3 * i + 2] = static_cast<unsigned char>(b);
    }
    table.resize(65536);
    build_pixel16_to_index_table(table.data(), rgb.data(), p.palette_size);
    return table;
}

// Reads the chosen file into the texture: in place when files can be made beside it, else from a
// scratch copy. 0, or -1. *read is the file the pixels were taken from, as it lay when read.
int read_image(bitmap_texture *t, const std::string &file, int kind, int transparent_index, jbm_read_record *read) {
    t->file_time = get_file_modification_time(file.c_str());
    jbm_load_options options;
    for (int i = 0; i < 3; ++i) options.fog_rgb[i] = render_settings.atmosphere_rgb[i];
    options.side_files = !load_options.write_no_bitmap_side_files;
    options.read = read;
    std::string read_from = file, scratch;
    file_identity copied;
    // A picture of the engine's own scratch folder goes as soon as it is read (a light map's): it
    // is read where it is, and no cache is written beside it for a next load that never comes.
    if (in_scratch_folder(file)) {
        options.side_files = false;
    } else {
        const folder_probe probe = options.side_files ? probe_beside_picture(file) : folder_probe{};
        options.change_times_kept = probe.times != change_times::none;
        if (!probe.made) {
            read_from = copy_to_scratch(file, kind, &scratch, &copied);
            if (read_from.empty()) {
                reportf("Cant find bitmap %s\n", file.c_str());
                remove_folder_tree(scratch);
                return -1;
            }
        }
    }
    const int result = read_jbm_by_type(jbm_type_256, &t->image, read_from.c_str(), transparent_index, kind,
                                        t->file_time, &options);
    remove_folder_tree(scratch);
    if (result != 0) return -1;
    // A copy read stands for the file it was made from.
    if (read_from != file) *read = {file, copied};
    // The name is the path asked for, whatever copy was read.
    return set_jbm_info_name(&t->image, without_extension(file).c_str());
}

// A texture just read, pushed onto the head of the table as bitmap_texture_create makes it (sides
// rounded to powers of two, mipmap levels, the card's texture): the texture the table holds, or
// nullptr (the texture freed).
bitmap_texture *add_to_table(bitmap_texture **table, bitmap_texture *t);

}  // namespace

bitmap_texture *bitmap_texture_create(bitmap_texture **table, const char *path, int transparent_index) {
    if (!table || !path) return nullptr;
    if (bitmap_texture *existing = bitmap_texture_find(*table, path, transparent_index)) return existing;
    return bitmap_texture_read(table, path, transparent_index);
}

bitmap_texture *bitmap_texture_read(bitmap_texture **table, const char *path, int transparent_index) {
    if (!table || !path) return nullptr;
    if (transparent_index < -1 || transparent_index > 255) {
        reportf("bitmap_texture_create: bad transparent index %d for %s\n", transparent_index, path);
        return nullptr;
    }
    char chosen[longest_path];
    const int kind = bitmap_texture_find_file(chosen, sizeof chosen, path);
    if (kind == bitmap_file_none) {
        reportf("Cant find bitmap %s.bmp nor %s.jpg nor %s.jbm\n", path, path, path);
        return nullptr;
    }
    bitmap_texture *t = bitmap_texture_new();
    if (!t) {
        reportf("bitmap_texture_create: cant alloc mem for cell !\n");
        return nullptr;
    }
    jbm_read_record read;
    if (read_image(t, chosen, kind, transparent_index, &read) != 0) {
        bitmap_texture_free(t);
        return nullptr;
    }
    t = add_to_table(table, t);
    // The file read (for a JPEG, the .bmp made beside it, which the next load chooses) holds the
    // bitmap as it is now: a save into its folder may leave it, and a next load may keep the bitmap.
    if (t)
        bitmap_texture_mark_file(t, real_file_path(read.path.empty() ? std::string(chosen) : read.path),
                                 bitmap_texture_fingerprint(t), read.file);
    return t;
}

bitmap_texture *bitmap_texture_from_picture(bitmap_texture **table, const char *path, const unsigned char *picture) {
    if (!table || !path || !picture) return nullptr;
    if (bitmap_texture *existing = bitmap_texture_find(*table, path, -1)) return existing;
    bitmap_texture *t = bitmap_texture_new();
    if (!t) {
        reportf("bitmap_texture_create: cant alloc mem for cell !\n");
        return nullptr;
    }
    // The time a file written now would have.
    t->file_time = static_cast<long long>(std::time(nullptr));
    const unsigned char *fog = render_settings.atmosphere_rgb;
    if (read_jbm256_from_picture(&t->image, picture, path, -1, fog) != 0 ||
        set_jbm_info_name(&t->image, without_extension(path).c_str()) != 0) {
        bitmap_texture_free(t);
        return nullptr;
    }
    // No file holds it: it starts without marks, as a duplicate does.
    return add_to_table(table, t);
}

namespace {

bitmap_texture *add_to_table(bitmap_texture **table, bitmap_texture *t) {
    if (t->image.height == 0) {
        t->aspect = 1;
        reportf("bitmap_texture_create: internal error\n");
    } else {
        t->aspect = static_cast<double>(t->image.width) / t->image.height;
    }
    push(table, t);

    // Power of two first, so that the levels are made once, from the final size.
    if (load_options.resize_bitmaps_to_power_of_two) {
        bitmap_texture *rounded = bitmap_texture_make_power_of_two(table, t, load_options.power_of_two_rounding);
        if (!rounded) {
            unlink_new(table, t);
            bitmap_texture_free(t);
            return nullptr;
        }
        if (rounded != t) {
            // Nothing points at the texture just made: it goes without a walk over the world.
            unlink_new(table, t);
            bitmap_texture_free(t);
            t = rounded;
        }
    }
    if (wants_mipmaps(t)) bitmap_texture_create_mipmap_levels(t);
    if (!t->card_texture && card_textures.load) card_textures.load(t);
    return t;
}

}  // namespace

int bitmap_texture_create_mipmap_levels(bitmap_texture *t) {
    if (!t || !t->image.data) return 1;
    mipmap_levels_free(t->mipmap_levels);
    t->mipmap_levels = nullptr;
    const int w = t->image.width, h = t->image.height;
    std::vector<unsigned char> table;
    if ((w - 0.0001) * (h - 0.0001) > mipmap_table_threshold && t->image.palettes.rgb_palette) {
        table.resize(65536);
        build_pixel16_to_index_table(table.data(), t->image.palettes.rgb_palette, t->image.palettes.palette_size);
    }
    mipmap_level **tail = &t->mipmap_levels;
    int made = 0;
    for (double f = 0.5;; f *= 0.5) {
        const int lw = static_cast<int>(w * f), lh = static_cast<int>(h * f);
        if (lw == 0 || lh == 0) break;
        jbm_info *level = jbm_resize(&t->image, lw, lh, table.empty() ? nullptr : table.data());
        if (!level) {
            reportf("bitmap_texture_create_mipmap_levels: failed to rescale bitmap\n");
            break;
        }
        auto *node = static_cast<mipmap_level *>(j_alloc(sizeof(mipmap_level)));
        if (!node) {
            jbm_info_delete(level);
            reportf("bitmap_texture_create_mipmap_levels: failed alloc mem\n");
            break;
        }
        node->image = level;
        *tail = node;
        tail = &node->next;
        ++made;
    }
    return made + 1;
}

bitmap_texture *bitmap_texture_duplicate(bitmap_texture **table, bitmap_texture *source, int width, int height) {
    if (!table || !source || !source->image.data || width < 1 || height < 1 || width > jbm_largest_side ||
        height > jbm_largest_side) {
        reportf("bitmap_texture_duplicate: bad params\n");
        return nullptr;
    }
    const std::vector<unsigned char> index_table = index_table_of(source->image);
    // The duplicate keeps the source's palette whole: a transparent index names an entry of the
    // picture's file, and the editor finds it by colour in the texture a polygon shows.
    jbm_info *resized = jbm_resize(&source->image, width, height, index_table.empty() ? nullptr : index_table.data(),
                                   jbm_resized_palette::whole);
    bitmap_texture *t = resized ? bitmap_texture_new() : nullptr;
    if (!t) {
        jbm_info_delete(resized);
        reportf("bitmap_texture_duplicate: cant alloc mem for cell !\n");
        return nullptr;
    }
    // The record takes over the resized image's buffers.
    t->image = *resized;
    j_free(resized);
    t->image.transparent_index = source->image.transparent_index;
    if (!t->image.name && set_jbm_info_name(&t->image, source->image.name) != 0) {
        bitmap_texture_free(t);
        return nullptr;
    }
    t->file_time = source->file_time;
    t->aspect = static_cast<double>(width) / height;
    push(table, t);
    return t;
}

bitmap_texture *bitmap_texture_make_power_of_two(bitmap_texture **table, bitmap_texture *t, int mode) {
    if (!t) return nullptr;
    const int w = bitmap_texture_get_power_of_two_number(t->image.width, mode);
    const int h = bitmap_texture_get_power_of_two_number(t->image.height, mode);
    if (w == t->image.width && h == t->image.height) return t;
    if (w < 1 || h < 1) return nullptr;
    bitmap_texture *copy = bitmap_texture_duplicate(table, t, w, h);
    // A texture with levels keeps them at its new size.
    if (copy && t->mipmap_levels) bitmap_texture_create_mipmap_levels(copy);
    return copy;
}
