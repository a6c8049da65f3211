/*
 * Handles the life of an image record, its header fields and the simple passes over its pixels. A
 * record owns four separate blocks (image data, level block, rgb palette, name), which are
 * released together and then reset, so one record can be filled again and again. The pixel passes
 * start behind the 8-byte header and take their bounds from data_size or from width and height, so
 * these must be set before them.
 */
#include "formats/jbm/jbm_info.h"

#include <new>

#include "core/log/report.h"
#include "core/math/scalar.h"
#include "core/memory/alloc.h"
#include "core/text/jstring.h"
#include "formats/jbm/jbm_bytes.h"

using namespace jbm_bytes;

namespace jbm_bytes {

std::string path_stem(const std::string &given) {
    std::string path = given;
    for (char &c : path)
        if (c == '\\') c = '/';
    // A dot counts only behind the last slash: "maps.v2\wall.jpg" gives "maps.v2/wall", while
    // "maps.v2/wall" keeps its folder's dot.
    std::size_t dot = path.rfind('.'), slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
    return path;
}

}  // namespace jbm_bytes

void jbm_info_init(jbm_info *info) {
    if (!info) return;
    *info = jbm_info{};
    info->palettes.normal_level = normal_palette;
    for (unsigned char &c : info->palettes.average_rgb) c = 128;
}

void jbm_info_free(jbm_info *info) {
    if (!info) return;
    j_free(info->data);
    j_free(info->palettes.pixels);
    j_free(info->palettes.rgb_palette);
    j_free(info->name);
    // Clears the pointers just released; without this the next jbm_info_free would release them
    // again.
    jbm_info_init(info);
}

jbm_info *jbm_info_new() {
    void *memory = j_alloc(sizeof(jbm_info));
    if (!memory) return nullptr;
    // j_alloc returns raw memory, so the record is constructed in place; jbm_info_delete therefore
    // runs the destructor by hand before j_free.
    jbm_info *info = new (memory) jbm_info;
    jbm_info_init(info);
    return info;
}

void jbm_info_delete(jbm_info *info) {
    if (!info) return;
    jbm_info_free(info);
    info->~jbm_info();
    j_free(info);
}

int set_jbm_info_name(jbm_info *info, const char *name) {
    if (!info || !name) {
        reportf("set_jbm_info_name: got null params\n");
        return -1;
    }
    // Copying first lets name point at info->name itself, and a failed copy leaves the old name in
    // place.
    char *copy = j_strdup(name);
    if (!copy) {
        reportf("set_jbm_info_name: mem alloc failed\n");
        return -1;
    }
    jstrupr(copy);
    j_free(info->name);
    info->name = copy;
    return 0;
}

int jbm_allocate_palettes(jbm_info *info, int n) {
    if (!info || n < 1 || n > 256) {
        reportf("jbm_allocate_palettes: cant alloc mem for palettes\n");
        return -1;
    }
    auto *block = static_cast<std::uint16_t *>(j_alloc(sizeof(std::uint16_t) * number_of_palettes * n));
    if (!block) {
        reportf("jbm_allocate_palettes: cant alloc mem for palettes\n");
        return -1;
    }
    // Released only once the new block exists, so a failed allocation leaves the old levels
    // usable.
    j_free(info->palettes.pixels);
    info->palettes.pixels = block;
    info->palettes.palette_size = n;
    // With n = 16, level 8 starts at entry 128 and ends at 143. The levels point into one block,
    // so only palettes.pixels is ever freed.
    for (int level = 0; level < number_of_palettes; ++level) info->palettes.levels[level] = block + level * n;
    return 0;
}

int get_average_rgb(const unsigned char *rgb_palette, const jbm_info *info, int *r, int *g, int *b) {
    if (!info || !r || !g || !b) return -1;
    // Widened first because 65535 x 65535 does not fit an int.
    const long long pixels = static_cast<long long>(info->width) * info->height;
    if (!info->data || pixels <= 0 || info->data_size < jbm_header_size + pixels) {
        reportf("get_average_rgb: Error, No Pixels in bitmap !!\n");
        return -1;
    }
    const unsigned char *p = info->data + jbm_header_size;
    const int n = rgb_palette ? info->palettes.palette_size : 0;
    long long sum[3] = {}, counted = 0;
    for (long long i = 0; i < pixels; ++i) {
        const int index = p[i];
        // An index of -1 matches no pixel, so every pixel then counts.
        if (index == info->transparent_index) continue;
        ++counted;
        // Already counted, so it darkens the mean: one red pixel of 200 and one past the palette
        // give 100. Without a palette n is 0 and the mean is black.
        if (index >= n) continue;  // no colour: black
        for (int c = 0; c < 3; ++c) sum[c] += rgb_palette[3 * index + c];
    }
    if (counted == 0) {
        *r = 255, *g = 0, *b = 0;
        return 0;
    }
    *r = static_cast<int>(sum[0] / counted);
    *g = static_cast<int>(sum[1] / counted);
    *b = static_cast<int>(sum[2] / counted);
    return 0;
}

void jbm_replace_palette_index(jbm_info *info, int old_index, int new_index) {
    if (!info || !info->data || info->data_size <= jbm_header_size) return;
    unsigned char *p = info->data + jbm_header_size;
    // Only the low 8 bits of new_index are kept, whereas old_index is compared whole, so one
    // outside 0..255 changes nothing.
    const unsigned char to = static_cast<unsigned char>(new_index);
    for (int i = 0; i < info->data_size - jbm_header_size; ++i)
        if (p[i] == old_index) p[i] = to;
}

void jbm_info_set_sizes_from_header(jbm_info *info) {
    if (!info || !info->data) return;
    info->type = static_cast<std::uint16_t>(jbm_get_type(info->data));
    info->width = static_cast<std::uint16_t>(jbm_get_width(info->data));
    info->height = static_cast<std::uint16_t>(jbm_get_height(info->data));
    // Overwrites the first size, so a resampled image must have its source size stored after this
    // call.
    info->first_width = info->width;
    info->first_height = info->height;
    info->width_exponent = get_power_of_two_exponent(info->width);
    info->height_exponent = get_power_of_two_exponent(info->height);
}

int jbm_get_type(const unsigned char *image) { return image ? static_cast<int>(get16(image)) : -1; }
int jbm_get_width(const unsigned char *image) { return image ? static_cast<int>(get16(image + 2)) : -1; }
int jbm_get_height(const unsigned char *image) { return image ? static_cast<int>(get16(image + 4)) : -1; }

void jbm_put_header(unsigned char *image, int type, int width, int height) {
    put16(image, static_cast<std::uint32_t>(type));
    put16(image + 2, static_cast<std::uint32_t>(width));
    // Writing all 32 bits clears the upper half, which jbm_get_height ignores;
    // jbm_image_from_memory uses this to tidy a copied header.
    put32(image + 4, static_cast<std::uint32_t>(height));
}
