// Reading 256-colour images: .jbm/.clr pairs as they are, BMP and JPEG pictures through a
// conversion in memory (a JPEG's BMP, where it cannot lie beside it, and a default filter file go to
// the scratch folder), and the .bmp_swap cache that makes the next load cheap.
#include "formats/jbm/jbm_read.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/files/file_helpers.h"
#include "core/files/find_file.h"
#include "core/files/scratch_folder.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "formats/bmp/file_bytes.h"
#include "formats/bmp/winbmp.h"
#include "formats/jbm/jbm_bytes.h"
#include "formats/jbm/jbm_convert.h"
#include "formats/jbm/jbm_side_files.h"
#include "formats/jbm/jbm_swap.h"
#include "formats/jpeg/jpeg_convert.h"

using namespace jbm_bytes;

namespace {

const jbm_load_options default_options;

int fail(const char *caller, const char *why) {
    reportf("%s: %s\n", caller, why);
    return -1;
}

std::string file_name_of(const std::string &path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A folder of the scratch folder, made when first asked for, that goes away with this record.
struct scratch_work {
    const std::string &folder() const {
        if (made.empty()) made = make_scratch_subfolder();
        return made;
    }
    ~scratch_work() { remove_folder_tree(made); }
    // The file's path in the folder; empty when the folder cannot be made.
    std::string file(const std::string &name) const { return folder().empty() ? std::string() : made + "/" + name; }

private:
    mutable std::string made;
};

// Sets the palette of an image whose pixels were checked against it.
int apply_palette(jbm_info *info, const unsigned char *rgb, int n, const unsigned char fog[3]) {
    auto *palette = static_cast<unsigned char *>(j_alloc(3 * static_cast<std::size_t>(n) + 1));
    if (!palette) {
        reportf("set_palettes: mem alloc failed\n");
        return -1;
    }
    if (n) std::memcpy(palette, rgb, 3 * static_cast<std::size_t>(n));
    j_free(info->palettes.rgb_palette);
    info->palettes.rgb_palette = palette;
    info->palettes.palette_size = n;
    int r = 128, g = 128, b = 128;
    if (get_average_rgb(palette, info, &r, &g, &b) != 0) return -1;
    info->palettes.average_rgb[0] = static_cast<unsigned char>(r);
    info->palettes.average_rgb[1] = static_cast<unsigned char>(g);
    info->palettes.average_rgb[2] = static_cast<unsigned char>(b);
    const int t = info->transparent_index;
    std::memset(info->transparent_rgb, 0, 3);
    if (t >= 0 && t < n) {
        // Only an index inside the palette has a colour and pixels; past it nothing is transparent.
        std::memcpy(info->transparent_rgb, palette + 3 * t, 3);
        jbm_replace_palette_index(info, t, jbm_transparent_pixel);
    }
    if (jbm_allocate_palettes(info, n) != 0) return -1;
    info->palettes.normal_level = normal_palette;
    return change_palettes(&info->palettes, fog[0], fog[1], fog[2]);
}

// Loads a whole file; false when it cannot be read.
bool load_bytes(const std::string &path, std::vector<unsigned char> &bytes) {
    return !path.empty() && read_file_bytes(path, bytes);
}

// Converts the JPEG (its bytes, read from jpg) to a BMP: beside it (named after it, ".bmp") when side
// files are allowed and no file of that name exists, else in the scratch work folder. The BMP's path,
// or empty (reported). *beside tells where it went.
std::string jpeg_to_bmp(const std::string &jpg, const std::vector<unsigned char> &bytes, const scratch_work &work,
                        bool side_files, bool *beside) {
    *beside = false;
    unsigned char *image = bytes.empty() ? nullptr : jpeg_decode_to_winbmp(bytes.data(), bytes.size());
    if (!image) {
        reportf("read_jbm256: failed to convert jpg to bmp. Sometimes this happen becaus there is already an "
                "existing bmp file\n\tand the bmp file has no write permission. When coping files from the CD "
                "ROM,\n\tthe copied files have only read permission ...\n\n");
        return {};
    }
    const std::size_t size = static_cast<std::size_t>(winbmp_get_file_size(image));
    std::string target = path_stem(jpg) + ".bmp";
    if (side_files && jbm_side_files::write(target, image, size, jbm_side_files::replace::never)) {
        *beside = true;
    } else {
        target = work.file(file_name_of(path_stem(jpg)) + ".bmp");
        if (target.empty() || save_memory_to_file(target.c_str(), image, size) != 0) target.clear();
    }
    j_free(image);
    if (target.empty() || !file_exists(target.c_str())) {
        reportf("read_jbm256: very strange, jpg2bmp should have created the bitmap but we cant find it. name=%s\n",
                jpg.c_str());
        return {};
    }
    return target;
}

// A BMP picture's bytes (none when it could not be read) converted as bmp2jbm_bytes converts its file.
int bmp_bytes_to_jbm(const std::vector<unsigned char> *bytes, const std::string &bmp, const std::string &filter,
                     std::vector<unsigned char> &jbm, std::vector<unsigned char> &clr) {
    if (!bytes) {
        reportf("read_jbm256: cannot read %s\n", bmp.c_str());
        return -1;
    }
    unsigned char *image = winbmp_load_from_memory(bytes->data(), bytes->size(), "read_jbm256");
    if (!image) return -1;  // the loader said why
    const int result = bmp2jbm_image(image, bmp.c_str(), filter.empty() ? nullptr : filter.c_str(), jbm, clr);
    j_free(image);
    return result;
}

// The image and palette of a .jbm/.clr pair (as read or converted) into *info, named after the
// path given; the palette's pixels of index `palette_transparent` are the transparent ones, and the
// image keeps `transparent_index`. 0, or -1 with a report and *info empty.
int take_converted(jbm_info *info, const std::vector<unsigned char> &bytes, const std::vector<unsigned char> &palette,
                   const std::string &given, int palette_transparent, int transparent_index,
                   const unsigned char fog_rgb[3]) {
    if (jbm_image_from_memory(info, bytes.data(), bytes.size(), "read_jbm256") != 0) return -1;
    if (set_jbm_info_name(info, path_stem(given).c_str()) != 0) {
        jbm_info_free(info);
        return -1;
    }
    info->transparent_index = palette_transparent;
    if (jbm_palette_from_memory(info, palette.data(), palette.size(), fog_rgb, "set_palettes") != 0) {
        jbm_info_free(info);
        return -1;
    }
    info->transparent_index = transparent_index;
    return 0;
}

}  // namespace

int jbm_image_from_memory(jbm_info *info, const unsigned char *bytes, std::size_t size, const char *caller) {
    if (!caller) caller = "jbm_image_from_memory";
    if (!info || (!bytes && size)) return fail(caller, "got null params");
    jbm_info_free(info);
    if (size < jbm_header_size) return fail(caller, "jbm file is too short for its header");
    const int type = jbm_get_type(bytes), width = jbm_get_width(bytes), height = jbm_get_height(bytes);
    if (type != jbm_type_256) {
        reportf("%s: unsupported jbm type %d\n", caller, type);
        return -1;
    }
    if (width < 1 || height < 1) return fail(caller, "jbm image has no pixels");
    const std::size_t needed = jbm_header_size + static_cast<std::size_t>(width) * height;
    if (size < needed) return fail(caller, "jbm file is shorter than its pixels");
    if (static_cast<long long>(width) * height > jbm_largest_pixel_count) return fail(caller, "jbm image is too large");
    info->data = static_cast<unsigned char *>(j_alloc(needed));
    if (!info->data) return fail(caller, "mem alloc failed");
    std::memcpy(info->data, bytes, needed);
    jbm_put_header(info->data, type, width, height);  // the height's unused high bits dropped
    info->data_size = static_cast<int>(needed);
    jbm_info_set_sizes_from_header(info);
    return 0;
}

int jbm_palette_from_memory(jbm_info *info, const unsigned char *bytes, std::size_t size,
                            const unsigned char fog_rgb[3], const char *caller) {
    if (!caller) caller = "jbm_palette_from_memory";
    if (!info || !info->data || (!bytes && size)) return fail(caller, "got null params");
    if (size < 2) return fail(caller, "clr file is too short for its count");
    const int n = static_cast<int>(get16(bytes));
    if (n > 256) return fail(caller, "clr file has more than 256 colours");
    if (size < 2 + 3 * static_cast<std::size_t>(n)) return fail(caller, "clr file is shorter than its colours");
    const unsigned char *pixels = info->data + jbm_header_size;
    for (int i = 0; i < info->data_size - jbm_header_size; ++i)
        if (pixels[i] >= n) return fail(caller, "jbm pixel past the end of the palette");
    unsigned char rgb[3 * 256];
    for (int i = 0; i < n; ++i) {
        const unsigned char *bgr = bytes + 2 + 3 * i;
        rgb[3 * i] = bgr[2], rgb[3 * i + 1] = bgr[1], rgb[3 * i + 2] = bgr[0];
    }
    static const unsigned char black[3] = {};
    return apply_palette(info, rgb, n, fog_rgb ? fog_rgb : black);
}

int set_palettes(jbm_info *info, const char *clr_path, const unsigned char fog_rgb[3]) {
    if (!info) {
        reportf("set_palettes: jbm_info==NULL\n");
        return -1;
    }
    std::vector<unsigned char> bytes;
    const std::string found = clr_path ? find_file_without_case(clr_path) : std::string();
    if (!load_bytes(found, bytes)) {
        reportf("set_palettes: cant load clr_file %s\n", clr_path ? clr_path : "(null)");
        return -1;
    }
    return jbm_palette_from_memory(info, bytes.data(), bytes.size(), fog_rgb, "set_palettes");
}

int read_jbm256(jbm_info *info, const char *path, int transparent_index, int file_kind, long long file_time,
                const jbm_load_options *options) {
    if (!options) options = &default_options;
    if (!info || !path || !*path) {
        reportf("read_jbm256: got null params\n");
        return -1;
    }
    jbm_info_free(info);
    if (transparent_index > 255) {
        reportf("read_jbm256: transparent index %d is above 255\n", transparent_index);
        return -1;
    }
    if (transparent_index < 0) transparent_index = -1;
    if (file_kind != jbm_file_kind_jbm && file_kind != jbm_file_kind_bmp && file_kind != jbm_file_kind_jpg) {
        reportf("read_jbm256: unknown file kind %d\n", file_kind);
        return -1;
    }

    const std::string given = native_path(path);
    scratch_work work;
    std::string jbm_path, clr_path, source;  // source: the picture the side files are named after
    // The image and palette as a .jbm/.clr pair holds them: read from the pair, or converted in
    // memory from a picture.
    std::vector<unsigned char> bytes, palette;
    // The files read, each taken through the descriptor its bytes are read from: the cache stands
    // for them alone, and the first is the file the record names.
    jbm_swap_sources sources;
    // Where change times are not kept, no page cached for a file can be told stale: its bytes come
    // from the file system.
    const bool uncached = !options->change_times_kept;
    bool from_jpeg = false;
    if (file_kind == jbm_file_kind_jbm) {
        jbm_path = find_sibling_without_case(given, "jbm");
        if (jbm_path.empty()) {
            file_kind = jbm_file_kind_jpg;  // as the files of an older version left it
        } else {
            source = jbm_path, clr_path = find_sibling_without_case(jbm_path, "clr");
            if (!sources.take(jbm_path, &bytes, uncached)) {
                reportf("read_jbm256: cant load file jbm file %s\n", jbm_path.c_str());
                return -1;
            }
            if (clr_path.empty() || !sources.take(clr_path, &palette, uncached)) {
                reportf("set_palettes: cant load clr_file %s\n",
                        (clr_path.empty() ? path_stem(source) + ".clr" : clr_path).c_str());
                return -1;
            }
        }
    }
    if (file_kind != jbm_file_kind_jbm) {
        std::string bmp;
        std::vector<unsigned char> picture;
        bool picture_read = false;
        if (file_kind == jbm_file_kind_jpg) {
            const std::string jpg = find_sibling_without_case(given, "jpg");
            if (jpg.empty()) {
                reportf("read_jbm256: cant find jpg (nor bmp nor jbm !) file. name=%s\n", path);
                return -1;
            }
            std::vector<unsigned char> jpeg;
            sources.take(jpg, &jpeg, uncached);
            bool beside = false;
            bmp = jpeg_to_bmp(jpg, jpeg, work, options->side_files, &beside);
            if (bmp.empty()) return -1;
            if (beside) {
                // The next load chooses the .bmp made beside: its bytes, read back, are the ones
                // converted, and the cache and the record stand for it.
                sources = {};
                picture_read = sources.take(bmp, &picture, uncached);
            } else {
                // A .bmp left in scratch is never chosen: the cache and the record stand for the
                // JPEG, which the next load chooses again.
                picture_read = read_file_bytes(bmp, picture);
            }
            from_jpeg = true;
            source = jpg;
        } else {
            bmp = find_sibling_without_case(given, "bmp");
            source = bmp.empty() ? given : bmp;
            picture_read = sources.take(source, &picture, uncached);
        }
        // The time of the file the cache stands for, as it lay when read.
        if (const file_identity first = sources.first_file(); first.known)
            file_time = static_cast<long long>(first.modified.tv_sec);
        const std::string stem = file_name_of(path_stem(source));
        std::string filter;
        if (from_jpeg && transparent_index >= 0) {
            filter = find_sibling_without_case(source, "flt");
            if (filter.empty()) filter = options->side_files ? path_stem(source) + ".flt" : work.file(stem + ".flt");
        }
        if (bmp.empty() || (from_jpeg && transparent_index >= 0 && filter.empty()) ||
            bmp_bytes_to_jbm(picture_read ? &picture : nullptr, bmp.empty() ? given : bmp, filter, bytes, palette) !=
                0) {
            // The .bmp a load made beside its JPEG went in unsynced: one a crash cut short is read
            // from the JPEG again.
            if (!from_jpeg && !find_sibling_without_case(given, "jpg").empty())
                return read_jbm256(info, path, transparent_index, jbm_file_kind_jpg, file_time, options);
            reportf("read_jbm256: failed to convert to jbm format %s\n", path);
            return -1;
        }
    }

    // After the filter the background of a JPEG is the most used colour, palette entry 0.
    if (take_converted(info, bytes, palette, given, from_jpeg && transparent_index >= 0 ? 0 : transparent_index,
                       transparent_index, options->fog_rgb) != 0)
        return -1;
    if (options->side_files && options->change_times_kept)
        write_jbm_swap_file(info, file_time, jbm_swap_path(source).c_str(), sources);
    if (options->read) *options->read = {sources.first_path(), sources.first_file()};
    return 0;
}

int read_jbm256_from_picture(jbm_info *info, const unsigned char *image, const char *path, int transparent_index,
                             const unsigned char fog_rgb[3]) {
    if (!info || !image || !path || !*path || transparent_index < -1 || transparent_index > 255) {
        reportf("read_jbm256: got null params\n");
        return -1;
    }
    jbm_info_free(info);
    const std::string given = native_path(path);
    std::vector<unsigned char> bytes, palette;
    if (bmp2jbm_image(image, given.c_str(), nullptr, bytes, palette) != 0) {
        reportf("read_jbm256: failed to convert to jbm format %s\n", path);
        return -1;
    }
    return take_converted(info, bytes, palette, given, transparent_index, transparent_index, fog_rgb);
}

int read_jbm256_using_swap_file(jbm_info *info, const char *path, int transparent_index, int file_kind,
                                long long file_time, const jbm_load_options *options) {
    if (!options) options = &default_options;
    if (options->change_times_kept && info && path && *path && transparent_index <= 255) {
        const std::string given = native_path(path);
        std::string found = find_file_without_case(given);
        const std::string swap = find_file_without_case(jbm_swap_path(found.empty() ? given : found));
        if (swap.empty()) return read_jbm256(info, path, transparent_index, file_kind, file_time, options);
        // The files a read would take now, opened: the cache must have been made from these very ones.
        jbm_swap_sources now;
        if (now.take(found) && file_kind == jbm_file_kind_jbm) now.take(find_sibling_without_case(found, "clr"));
        std::vector<unsigned char> bytes;
        if (jbm_swap_load_for(swap, now, bytes) &&
            jbm_swap_from_memory(info, bytes.data(), bytes.size(), file_time,
                                 transparent_index < 0 ? -1 : transparent_index) == 0) {
            if (set_jbm_info_name(info, path_stem(given).c_str()) != 0) {
                jbm_info_free(info);
                return -1;
            }
            const shaded_palettes &p = info->palettes;
            if (std::memcmp(p.fog_rgb, options->fog_rgb, 3) != 0)
                change_palettes(&info->palettes, options->fog_rgb[0], options->fog_rgb[1], options->fog_rgb[2]);
            if (options->read) *options->read = {now.first_path(), now.first_file()};
            return 0;
        }
    }
    return read_jbm256(info, path, transparent_index, file_kind, file_time, options);
}

int read_jbm64k(jbm_info *info, const char *name) {
    if (!info || !name) {
        reportf("read_jbm64k: got null params\n");
        return -1;
    }
    jbm_info_free(info);
    const std::string file = native_path(name) + ".64k";
    std::vector<unsigned char> bytes;
    const bool loaded = load_bytes(find_file_without_case(file), bytes);
    const int width = loaded && bytes.size() >= jbm_header_size ? jbm_get_width(bytes.data()) : 0;
    const int height = loaded && bytes.size() >= jbm_header_size ? jbm_get_height(bytes.data()) : 0;
    const std::size_t needed = jbm_header_size + 2 * static_cast<std::size_t>(width) * height;
    if (needed > 0x7FFFFFFF || !loaded || bytes.size() < jbm_header_size ||
        jbm_get_type(bytes.data()) != jbm_type_64k || width < 1 || height < 1 || bytes.size() < needed) {
        reportf("read_jbm64k: cant load file %s\n", file.c_str());
        return -1;
    }
    info->data = static_cast<unsigned char *>(j_alloc(needed));
    if (!info->data || set_jbm_info_name(info, native_path(name).c_str()) != 0) {
        jbm_info_free(info);
        return -1;
    }
    std::memcpy(info->data, bytes.data(), needed);
    jbm_put_header(info->data, jbm_type_64k, width, height);
    info->data_size = static_cast<int>(needed);
    jbm_info_set_sizes_from_header(info);
    return 0;
}

int read_jbm_by_type(int type, jbm_info *info, const char *path, int transparent_index, int file_kind,
                     long long file_time, const jbm_load_options *options) {
    if (type == jbm_type_256)
        return read_jbm256_using_swap_file(info, path, transparent_index, file_kind, file_time, options);
    if (type == jbm_type_64k && path) return read_jbm64k(info, path_stem(native_path(path)).c_str());
    return -1;
}
