#include "formats/bitmaps/bitmap_save.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include "core/bsp/walk.h"
#include "core/files/file_helpers.h"
#include "core/files/find_file.h"
#include "vxplatform/file_steps.h"
#include "core/groups/group.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/bmp/winbmp.h"
#include "formats/bmp/winbmp_fields.h"
#include "core/colour/pixel16.h"
#include "core/frame/handle_table.h"
#include "formats/bitmaps/bitmap_file_marks.h"
#include "formats/jbm/jbm_convert.h"
#include "formats/jpeg/jpeg_convert.h"

namespace {

constexpr int longest_path = 4096;

std::string title_of(const char *name) {
    char title[longest_path];
    if (str_get_file_name_without_extension(title, sizeof title, name) != 0) return {};
    return title;
}

// The palette index other than `avoid` nearest to entry `index`.
int nearest_other_entry(const unsigned char *rgb, int count, int index, int avoid) {
    int best = -1;
    long best_distance = 0;
    const unsigned char *c = rgb + 3 * index;
    for (int i = 0; i < count; ++i) {
        if (i == index || i == avoid) continue;
        const unsigned char *e = rgb + 3 * i;
        const long d = (e[0] - c[0]) * (e[0] - c[0]) + (e[1] - c[1]) * (e[1] - c[1]) + (e[2] - c[2]) * (e[2] - c[2]);
        if (best < 0 || d < best_distance) best = i, best_distance = d;
    }
    return best < 0 ? 0 : best;
}

// A full palette (256 entries) that must take the transparent colour too gives up its least used
// opaque entry: its pixels take the nearest remaining colour.
void free_one_entry(bitmap_file_image *f, std::size_t pixels) {
    long uses[256] = {};
    for (std::size_t i = 0; i < pixels; ++i)
        if (f->pixels[i] != jbm_transparent_pixel) ++uses[f->pixels[i]];
    int drop = 0;
    for (int i = 1; i < f->count; ++i)
        if (uses[i] < uses[drop]) drop = i;
    const int replacement = nearest_other_entry(f->rgb, f->count, drop, -1);
    const int shifted = replacement > drop ? replacement - 1 : replacement;
    for (std::size_t i = 0; i < pixels; ++i) {
        unsigned char &p = f->pixels[i];
        if (p == jbm_transparent_pixel) continue;
        if (p == drop) p = static_cast<unsigned char>(shifted);
        else if (p > drop) --p;
    }
    std::memmove(f->rgb + 3 * drop, f->rgb + 3 * (drop + 1), static_cast<std::size_t>(3 * (f->count - drop - 1)));
    --f->count;
}

// An 8-bit BMP image of the file image (rows bottom up, padded), j_alloc'd; nullptr on failure.
unsigned char *make_winbmp(const bitmap_file_image &f) {
    unsigned char *image = winbmp_init_bitmap(f.width, f.height, 8);
    if (!image) return nullptr;
    using namespace winbmp_fields;
    for (int i = 0; i < 256; ++i) {
        unsigned char *entry = image + palette_offset + 4 * i;
        const bool used = i < f.count;
        entry[0] = used ? f.rgb[3 * i + 2] : 0;
        entry[1] = used ? f.rgb[3 * i + 1] : 0;
        entry[2] = used ? f.rgb[3 * i] : 0;
        entry[3] = 0;
    }
    const std::uint32_t data = u32(image, at_data_offset);
    const std::size_t stride = static_cast<std::size_t>(row_bytes(f.width, 8));
    for (int y = 0; y < f.height; ++y)
        std::memcpy(image + data + stride * static_cast<std::size_t>(f.height - 1 - y),
                    f.pixels + static_cast<std::size_t>(y) * f.width, static_cast<std::size_t>(f.width));
    return image;
}

// The flags of one bitmap: SAVE_JPEG_UNLESS_TRANSPARENT chooses its kinds by its transparent index.
int flags_of(const bitmap_texture *bitmap, int flags) {
    if (!(flags & SAVE_JPEG_UNLESS_TRANSPARENT)) return flags;
    if (bitmap->image.transparent_index < 0) return (flags | SAVE_JPEG) & ~SAVE_BMP;
    return (flags & ~SAVE_JPEG) | ((flags & SAVE_JBM) ? 0 : SAVE_BMP);
}

// A plain file or none under the name, or at the end of the links the name is.
bool plain_or_missing(const std::string &path) {
    struct stat st;
    return ::lstat(vxp::file_replace::resolved_target(path).c_str(), &st) == 0 ? S_ISREG(st.st_mode) : errno == ENOENT;
}

bool used_by_animation(const bitmap_texture *t, bool only_flagged) {
    for (const animation2d *a = world_lists.animations; a; a = a->next)
        if ((!only_flagged || a->save_flag) && animation_uses_bitmap(a, t)) return true;
    return false;
}

bool used_by_background(const bitmap_texture *t, bool only_flagged) {
    return background_bitmaps.count_using && background_bitmaps.count_using(t, only_flagged) > 0;
}

// One bitmap a save writes, and the kinds of its files (save flags).
struct picture_to_write {
    bitmap_texture *bitmap;
    int kinds;
    std::string title;              // for placing: its files' title (else the bitmap's, taken when written)
    std::uint64_t fingerprint = 0;  // for placing: what its files hold
};

// The bitmaps a save writes and the kinds of each, decided before anything is written: those the
// group's polygons show and (unless the flags ask for those alone) those an animation or a
// background uses. A save for placing (`placed_folder`: the folder its pictures will lie in) leaves
// out a bitmap while a file of its title there still holds it as it is (an unchanged JPEG is not
// encoded again, losing quality at every save, nor any picture written for nothing), and writes any
// other in every picture kind of which that folder has a file of its title too, so that each of
// those is replaced and a load finds the new picture whichever it reads.
std::vector<picture_to_write> pictures_to_write(const group *g, int flags, const std::string *placed_folder) {
    // The polygons are walked once rather than once for every bitmap (a lit level has a light map
    // per polygon); a polygon's animation is asked bitmap by bitmap.
    std::unordered_set<const bitmap_texture *> shown;
    bool animated = false;
    for (polygon *p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p)) {
        const polygon_rare &rare = p->rare();
        shown.insert(p->bitmap);
        shown.insert(rare.second_bitmap);
        animated = animated || rare.anim;
    }
    const bool only_flagged = flags & SAVE_ONLY_FLAGGED_USERS;
    regular_files_there still_there;
    std::optional<folder_names> there;  // listed at the first picture written: one that writes none lists no folder
    std::vector<picture_to_write> pictures;
    for (bitmap_texture *t = shared_tables.bitmaps; t; t = t->next) {
        if (placed_folder) bitmap_texture_fetch_ahead(t->next);
        const bool used = shown.count(t) || (animated && group_is_bitmap_used(g, t) != 0);
        if (!used && ((flags & SAVE_ONLY_GROUP_BITMAPS) ||
                      (!used_by_animation(t, only_flagged) && !used_by_background(t, only_flagged))))
            continue;
        if (!placed_folder) {
            pictures.push_back({t, flags, {}, 0});
            continue;
        }
        picture_to_write p{t, flags_of(t, flags) & ~SAVE_JPEG_UNLESS_TRANSPARENT, title_of(t->image.name),
                           bitmap_texture_fingerprint(t)};
        if (bitmap_texture_file_holds(t, *placed_folder, p.title, p.fingerprint, &still_there)) continue;
        if (!there) there.emplace(*placed_folder);
        if (there->taken(p.title + ".bmp")) p.kinds |= SAVE_BMP;
        if (there->taken(p.title + ".jpg")) p.kinds |= SAVE_JPEG;
        pictures.push_back(std::move(p));
    }
    return pictures;
}

// The folder the pictures of a save for placing will lie in: the one of the world file it goes in
// place of (its "bitmaps" sub-folder for a save into one), links and dots resolved.
std::string placed_pictures_folder(const std::string &placed_as, bool into_bitmaps_folder) {
    char placed[longest_path] = "";
    str_get_directory(placed, sizeof placed, placed_as.c_str());
    if (!into_bitmaps_folder) return real_folder_path(placed);
    return real_folder_path(*placed ? std::string(placed) + "/bitmaps" : "bitmaps");
}

// The folder a world's pictures go into: the world's (`path`'s), or its "bitmaps" sub-folder.
std::string pictures_folder(const char *path, int into_bitmaps_folder) {
    char directory[longest_path] = "";
    if (path) str_get_directory(directory, sizeof directory, path);
    const std::string folder = directory;
    if (!into_bitmaps_folder) return folder;
    return folder.empty() ? "bitmaps" : folder + "/bitmaps";
}

// The file of those of `kinds` that a load reads: the BMP where there is one (a JPEG beats it only
// when strictly newer), else the JPEG, else the .jbm.
const char *kind_read(int kinds) { return (kinds & SAVE_BMP) ? ".bmp" : (kinds & SAVE_JPEG) ? ".jpg" : ".jbm"; }

}  // namespace

int bitmap_file_image_make(const bitmap_texture *bitmap, bitmap_file_image *f) {
    return bitmap ? jbm_file_image_make(bitmap->image, f) : -1;
}

int jbm_file_image_make(const jbm_info &image, bitmap_file_image *f) {
    const unsigned char *pixels = image.data ? image.data + jbm_header_size : nullptr;
    if (!pixels || !f) return -1;
    f->width = image.width;
    f->height = image.height;
    const std::size_t count = static_cast<std::size_t>(f->width) * f->height;
    f->pixels = static_cast<unsigned char *>(j_alloc(count ? count : 1));
    if (!f->pixels) return -1;
    std::memcpy(f->pixels, pixels, count);
    const shaded_palettes &p = image.palettes;
    f->count = p.palette_size < 0 ? 0 : p.palette_size > 256 ? 256 : p.palette_size;
    const std::uint16_t *normal =
        p.normal_level >= 0 && p.normal_level < number_of_palettes ? p.levels[p.normal_level] : nullptr;
    for (int i = 0; i < f->count; ++i) {
        // The colours as drawn: a recoloured entry is saved with its new colour.
        int r, g, b;
        if (normal) convert_pixel16_to_rgb(normal[i], &r, &g, &b);
        else if (p.rgb_palette) r = p.rgb_palette[3 * i], g = p.rgb_palette[3 * i + 1], b = p.rgb_palette[3 * i + 2];
        else r = g = b = 0;
        f->rgb[3 * i] = static_cast<unsigned char>(r);
        f->rgb[3 * i + 1] = static_cast<unsigned char>(g);
        f->rgb[3 * i + 2] = static_cast<unsigned char>(b);
    }
    const int t = image.transparent_index;
    if (t < 0 || t > 255) return 0;
    // Which pixels are transparent is taken before any index moves: a shifted opaque index may
    // become 255 too.
    std::vector<unsigned char> transparent(count);
    for (std::size_t i = 0; i < count; ++i) transparent[i] = f->pixels[i] == jbm_transparent_pixel;
    const bool palette_has_slot = image.transparent_slot && t < f->count;
    if (palette_has_slot) {
        // The palette holds the transparent colour at t, saved as drawn like every other entry: an
        // opaque pixel on t would turn transparent in the file, so it takes the nearest other colour.
        const int other = nearest_other_entry(f->rgb, f->count, t, t);
        for (std::size_t i = 0; i < count; ++i)
            if (!transparent[i] && f->pixels[i] == t) f->pixels[i] = static_cast<unsigned char>(other);
    } else if (t < f->count) {
        if (f->count == 256) free_one_entry(f, count);
        std::memmove(f->rgb + 3 * (t + 1), f->rgb + 3 * t, static_cast<std::size_t>(3 * (f->count - t)));
        for (std::size_t i = 0; i < count; ++i)
            if (!transparent[i] && f->pixels[i] >= t) ++f->pixels[i];
        ++f->count;
    } else {
        // Entries up to t are added, black but for the transparent colour.
        std::memset(f->rgb + 3 * f->count, 0, static_cast<std::size_t>(3 * (t + 1 - f->count)));
        f->count = t + 1;
    }
    // A palette without a slot for the transparent colour (a resampled image) gets the exact stored
    // colour at t: no drawn entry holds it.
    if (!palette_has_slot) std::memcpy(f->rgb + 3 * t, image.transparent_rgb, 3);
    for (std::size_t i = 0; i < count; ++i)
        if (transparent[i]) f->pixels[i] = static_cast<unsigned char>(t);
    return 0;
}

void bitmap_file_image_free(bitmap_file_image *f) {
    if (!f) return;
    f->pixels = static_cast<unsigned char *>(j_free(f->pixels));
}

int jbm_write_bmp_file(const jbm_info &image, const char *path) {
    if (!path || !*path) return -1;
    bitmap_file_image f;
    unsigned char *picture = jbm_file_image_make(image, &f) == 0 ? make_winbmp(f) : nullptr;
    bitmap_file_image_free(&f);
    const int result = picture ? winbmp_write_file(path, picture) : -1;
    j_free(picture);
    if (result != 0) reportf("jbm_write_bmp_file: failed writing %s\n", path);
    return result;
}

int engine_save_bitmaps(const bitmap_texture *bitmap, const char *folder, int flags, const char *title,
                        bitmap_save_result *result) {
    bitmap_save_result local;
    bitmap_save_result &r = result ? *result : local;
    if (!bitmap || !bitmap_texture_get_pixels(bitmap)) {
        reportf("engine_save_bitmaps: bad params\n");
        r.failed = 1;
        return -1;
    }
    const int t = bitmap->image.transparent_index;
    flags = flags_of(bitmap, flags);
    const std::string name = title ? std::string(title) : title_of(bitmap->image.name);
    const std::string base = folder && *folder ? std::string(folder) + "/" + name : name;

    bitmap_file_image f;
    if (bitmap_file_image_make(bitmap, &f) != 0) {
        reportf("engine_save_bitmaps: failed alloc mem\n");
        r.failed = 1;
        return -1;
    }
    unsigned char *picture = (flags & (SAVE_BMP | SAVE_JPEG)) ? make_winbmp(f) : nullptr;
    // The first file that fails ends the save of the bitmap: its step, file and reason are kept
    // for the caller (a failure outside the file steps, `by_a_write` false, gives no reason).
    auto fail = [&](const std::string &path, bool by_a_write = true) {
        const vxp::step_failure last = by_a_write ? vxp::last_failed_step() : vxp::step_failure{};
        r.failure = last.path.empty() ? vxp::file_replace::failure{vxp::file_step::write, path, 0} : last;
        r.failed = 1;
        j_free(picture);
        bitmap_file_image_free(&f);
        return -1;
    };
    // A name in the folder is looked up without regard to case, in the save's list of the folder
    // when it keeps one.
    const std::size_t name_at = base.size() - name.size();
    auto taken = [&](const std::string &path) {
        return r.names ? r.names->taken(std::string_view(path).substr(name_at)) : name_taken_without_case(path);
    };
    auto now_there = [&](const std::string &path) {
        if (r.names) r.names->add(std::string_view(path).substr(name_at));
    };
    auto made = [&](const std::string &path) {
        ++r.written;
        now_there(path);
        if (r.made) r.made->add_file(path);
    };
    // A save for placing writes into a folder of its own, and keeps the file a load reads as it
    // was written; any other is a save of its own, or one of the world's save.
    auto into_own_folder = [&](const std::string &path, const void *bytes, std::size_t size, const char *kind) {
        const bool read = std::strcmp(kind_read(flags), kind) == 0;
        return save_memories_to_own_folder({{path.c_str(), bytes, size, read ? &r.placed_file : nullptr}});
    };
    auto save_file = [&](const std::string &path, const void *bytes, std::size_t size) {
        return r.made ? save_memory_to_file(path.c_str(), bytes, size, r.made->locks())
                      : save_memory_to_file(path.c_str(), bytes, size);
    };
    auto write_jpeg = [&] {
        // The JPEG is made from the bitmap itself, never from a .bmp of that name that was there.
        const std::string path = base + ".jpg";
        if (taken(path)) {
            ++r.kept;
        } else {
            unsigned long size = 0;
            unsigned char *jpeg = jpeg_encode_winbmp(picture, &size);
            const bool written =
                jpeg && (r.for_placing ? into_own_folder(path, jpeg, size, ".jpg") : save_file(path, jpeg, size)) == 0;
            j_free(jpeg);
            if (!written) {
                reportf("engine_save_bitmaps: failed converting bmp to jpg ");
                char line[longest_path + 16];
                std::snprintf(line, sizeof line, "( %s )\n", path.c_str());
                write_engine_log_text(line);
                return fail(path, jpeg != nullptr);
            }
            made(path);
        }
        // Without its filter file the picture would lose its transparent colour when read back.
        if (t >= 0) {
            const std::string filter = base + ".flt";
            const unsigned char *c = bitmap->image.transparent_rgb;
            const int written = write_filter_file(c[0], c[1], c[2], filter.c_str());
            if (written < 0) return fail(filter);
            if (written == 1) made(filter);
            now_there(filter);
        }
        return 0;
    };
    vxp::forget_failed_step();
    if ((flags & (SAVE_BMP | SAVE_JPEG)) && !picture) return fail(base + ((flags & SAVE_BMP) ? ".bmp" : ".jpg"), false);
    // For placing the JPEG goes first: the BMP beside it, exact, is then never the older of the two,
    // and a load reads it.
    if (r.for_placing && (flags & SAVE_JPEG) && write_jpeg() != 0) return -1;
    if (flags & SAVE_BMP) {
        const std::string path = base + ".bmp";
        const std::size_t size = static_cast<std::size_t>(winbmp_get_file_size(picture));
        if (taken(path)) {
            ++r.kept;
        } else if ((r.for_placing ? into_own_folder(path, picture, size, ".bmp") : save_file(path, picture, size)) != 0) {
            reportf("engine_save_bitmaps: failed converting jbm to bmp\n");
            return fail(path);
        } else {
            made(path);
        }
    }
    if (!r.for_placing && (flags & SAVE_JPEG) && write_jpeg() != 0) return -1;
    j_free(picture);
    picture = nullptr;
    if (flags & SAVE_JBM) {
        const std::string jbm = base + ".jbm", clr = base + ".clr";
        // A pair that replaces an older one is the picture's new content; one made where none was is
        // the save's to take back.
        const bool new_jbm = !taken(jbm), new_clr = !taken(clr);
        // The older pair is the old world's picture while the old world stands: the new one goes in
        // with the world file, or not at all.
        const bool with_main_file = r.made && r.pairs_with_main_file && !(new_jbm && new_clr) &&
                                    plain_or_missing(jbm) && plain_or_missing(clr);
        std::vector<unsigned char> jbm_bytes, clr_bytes;
        if (!jbm_file_bytes(f.pixels, f.width, f.height, f.rgb, f.count, jbm_bytes, clr_bytes)) return fail(jbm, false);
        // The pair goes in together: a picture never keeps its old palette with new pixels.
        const std::vector<memory_to_file> pair{
            {jbm.c_str(), jbm_bytes.data(), jbm_bytes.size(),
             r.for_placing && std::strcmp(kind_read(flags), ".jbm") == 0 ? &r.placed_file : nullptr},
            {clr.c_str(), clr_bytes.data(), clr_bytes.size()}};
        if (with_main_file) {
            if (write_memories_beside(pair, *r.made) != 0) return fail(jbm);
        } else {
            const int saved = r.for_placing ? save_memories_to_own_folder(pair)
                              : r.made      ? save_memories_to_files(pair, r.made->locks())
                                            : save_memories_to_files(pair);
            if (saved != 0) return fail(jbm);
            if (r.made && new_jbm) r.made->add_file(jbm);
            if (r.made && new_clr) r.made->add_file(clr);
        }
        r.written += 2;
        now_there(jbm);
        now_there(clr);
    }
    bitmap_file_image_free(&f);
    return 0;
}

int engine_save_used_bitmaps(const group *g, const char *path, int flags, int into_bitmaps_folder, made_files &files,
                             pictures_for_placing *placing) {
    const std::string folder = pictures_folder(path, into_bitmaps_folder);
    if (into_bitmaps_folder) {
        // An existing folder is fine; anything else is not. One the save makes goes again when the
        // save fails.
        if (j_create_directory(folder.c_str()) == 0) {
            files.add_folder(folder);
        } else if (get_file_modification_time(folder.c_str()) < 0) {
            reportf("engine_save_used_bitmaps: cant create folder %s\n", folder.c_str());
            return -1;
        }
    }
    // For a save for placing, the folder its pictures will lie in.
    std::string placed;
    if (placing) placed = placed_pictures_folder(placing->placed_as, into_bitmaps_folder);
    const std::vector<picture_to_write> pictures = pictures_to_write(g, flags, placing ? &placed : nullptr);
    // The folder is listed once for the save, not once for every file it writes there.
    folder_names written_into(folder);
    for (const picture_to_write &p : pictures) {
        bitmap_save_result result;
        result.made = &files;
        // Pairs that replace older ones go in with the world file, as one set: beside it, below
        // it, or where a link of theirs or of the folder leads.
        result.pairs_with_main_file = !placing;
        result.for_placing = placing != nullptr;
        result.names = &written_into;
        if (engine_save_bitmaps(p.bitmap, folder.c_str(), p.kinds, p.title.empty() ? nullptr : p.title.c_str(), &result) != 0) {
            // A world without one of its pictures is not saved: what this save made goes again.
            files.take_back();
            reportf("engine_save_used_bitmaps: %s; the world file was not saved\n",
                    vxp::file_replace::failure_text(result.failure).c_str());
            return -1;
        }
        if (placing && result.written > 0)
            placing->written.push_back({p.bitmap->handle, placed + "/" + p.title + kind_read(p.kinds), p.fingerprint,
                                        result.placed_file.st_size, result.placed_file.st_mtim});
    }
    return 0;
}

std::vector<std::string> used_bitmaps_folders(const char *path, int flags, int into_bitmaps_folder) {
    const std::string folder = pictures_folder(path, into_bitmaps_folder);
    std::vector<std::string> folders{folder};
    if (!(flags & SAVE_JBM)) return folders;
    vxp::read_folder(folder.empty() ? "." : folder, [&](std::string_view name, unsigned char kind) {
        const std::string extension = name.size() > 4 ? std::string(name.substr(name.size() - 4)) : std::string();
        if (jstricmp(extension.c_str(), ".jbm") != 0 && jstricmp(extension.c_str(), ".clr") != 0) return;
        const std::string file = (folder.empty() ? std::string() : folder + "/") + std::string(name);
        struct stat st;
        if (kind == DT_LNK || (kind == DT_UNKNOWN && ::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode)))
            folders.push_back(vxp::file_replace::folder_of(vxp::file_replace::resolved_target(file)));
    });
    return folders;
}

void pictures_placed(const pictures_for_placing &placing) {
    std::string listed;
    std::optional<folder_names> names;
    for (const pictures_for_placing::picture &w : placing.written) {
        bitmap_texture *t = lookup<bitmap_texture>(w.bitmap);
        // The file of that name as it lies (a file of another letter case replaced keeps its name).
        const std::size_t cut = w.file.find_last_of('/');
        const std::string folder = w.file.substr(0, cut);
        if (!names || folder != listed) names.emplace(listed = folder);
        const std::string *found = names->find(std::string_view(w.file).substr(cut + 1));
        if (!t || !found) continue;
        // The file as it lies once in place (its rename changed its change time), while it is the
        // one the save wrote (its size and time as written; a file another put there meanwhile is
        // no picture of this bitmap): a load takes the bitmap for it while it lies so.
        const std::string placed = folder + "/" + *found;
        struct stat st;
        if (::lstat(placed.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != w.size ||
            st.st_mtim.tv_sec != w.modified.tv_sec || st.st_mtim.tv_nsec != w.modified.tv_nsec)
            continue;
        bitmap_texture_mark_file(t, placed, w.fingerprint, file_identity::of(st));
    }
}

int bitmap_save_to_file(const char *caller, const bitmap_texture *bitmap, const char *file_name) {
    bitmap_save_result result;
    if (!file_name || !*file_name) {
        engine_save_bitmaps(bitmap, "", SAVE_BMP, nullptr, &result);
    } else {
        char folder[longest_path], title[longest_path], extension[256];
        if (str_get_directory(folder, sizeof folder, file_name) != 0 ||
            str_get_file_name_without_extension(title, sizeof title, file_name) != 0 ||
            str_get_extension(extension, sizeof extension, file_name) != 0 || !*title) {
            reportf("%s: bad file name %s\n", caller, file_name);
            return -1;
        }
        int flags = SAVE_BMP;
        if (jstricmp(extension, "jpg") == 0) flags = SAVE_JPEG;
        else if (jstricmp(extension, "jbm") == 0) flags = SAVE_JBM;
        engine_save_bitmaps(bitmap, folder, flags, title, &result);
    }
    if (result.failed) return -1;
    if (result.kept) {
        reportf("%s: a file of that name is there already and was not overwritten (%s)\n", caller,
                file_name && *file_name ? file_name : bitmap_texture_get_name(bitmap));
        return -1;
    }
    return result.written > 0 ? 1 : -1;
}
