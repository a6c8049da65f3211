#pragma once
// Bitmaps of the bitmaps table made in memory, and small BMP files, for the tests.
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/memory/alloc.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/bmp/winbmp.h"
#include "core/colour/shaded_palettes.h"
#include "formats/jbm/jbm_info.h"

namespace vxtest {

struct rgb_colour {
    unsigned char r, g, b;
};

// A bitmap as a file would give it: palette entries, pixels top row first (255 for a transparent
// pixel when transparent_index >= 0), pushed onto the table.
inline bitmap_texture *make_bitmap(const char *name, int width, int height, const std::vector<rgb_colour> &palette,
                                   const std::vector<unsigned char> &pixels, int transparent_index = -1,
                                   bitmap_texture **table = &shared_tables.bitmaps) {
    // The readers give no pixel outside the palette but 255 (the transparent texel's mark): the
    // renderers would read its colour past the end of the palette's shading level.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i] >= palette.size() && pixels[i] != 255)
            throw std::invalid_argument(std::string(name) + ": pixel " + std::to_string(i) + " is " +
                                        std::to_string(pixels[i]) + ", past a palette of " +
                                        std::to_string(palette.size()) + " colours");
    bitmap_texture *t = bitmap_texture_new();
    jbm_info &image = t->image;
    set_jbm_info_name(&image, name);
    const std::size_t count = static_cast<std::size_t>(width) * height;
    image.data = static_cast<unsigned char *>(j_alloc(jbm_header_size + count));
    jbm_put_header(image.data, jbm_type_256, width, height);
    for (std::size_t i = 0; i < count; ++i) image.data[jbm_header_size + i] = i < pixels.size() ? pixels[i] : 0;
    image.data_size = static_cast<int>(jbm_header_size + count);
    image.type = jbm_type_256;
    image.width = image.first_width = static_cast<std::uint16_t>(width);
    image.height = image.first_height = static_cast<std::uint16_t>(height);
    image.transparent_index = transparent_index;
    image.transparent_slot = 1;
    const int n = static_cast<int>(palette.size());
    jbm_allocate_palettes(&image, n);
    image.palettes.rgb_palette = static_cast<unsigned char *>(j_alloc(3 * palette.size() + 1));
    for (int i = 0; i < n; ++i) {
        image.palettes.rgb_palette[3 * i] = palette[i].r;
        image.palettes.rgb_palette[3 * i + 1] = palette[i].g;
        image.palettes.rgb_palette[3 * i + 2] = palette[i].b;
    }
    if (transparent_index >= 0 && transparent_index < n) {
        image.transparent_rgb[0] = palette[transparent_index].r;
        image.transparent_rgb[1] = palette[transparent_index].g;
        image.transparent_rgb[2] = palette[transparent_index].b;
    }
    image.palettes.normal_level = normal_palette;
    const unsigned char *fog = render_settings.atmosphere_rgb;
    change_palettes(&image.palettes, fog[0], fog[1], fog[2]);
    t->aspect = height ? static_cast<double>(width) / height : 1;
    if (table) {
        t->next = *table;
        *table = t;
    }
    return t;
}

// A one-colour bitmap of the given size.
inline bitmap_texture *make_plain_bitmap(const char *name, int width = 4, int height = 4, int transparent_index = -1,
                                         rgb_colour colour = {200, 100, 50}) {
    return make_bitmap(name, width, height, {colour}, std::vector<unsigned char>(static_cast<std::size_t>(width) * height, 0),
                       transparent_index);
}

// Writes a 24-bit BMP whose pixel (x, y) (y = 0 the top row) is colour(x, y).
template <typename F>
inline bool write_bmp24(const std::string &path, int width, int height, F colour) {
    unsigned char *image = winbmp_init_bitmap(width, height, 24);
    if (!image) return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const rgb_colour c = colour(x, y);
            winbmp_set_pixel(image, x, height - 1 - y, c.r, c.g, c.b);
        }
    const bool ok = winbmp_write_file(path.c_str(), image) == 0;
    j_free(image);
    return ok;
}

inline bool write_plain_bmp(const std::string &path, int width, int height, rgb_colour c = {10, 20, 30}) {
    return write_bmp24(path, width, height, [c](int, int) { return c; });
}

}  // namespace vxtest
