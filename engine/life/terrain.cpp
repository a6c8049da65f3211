// The terrain group: heights from the colour magnitudes of a resampled picture, two triangles per
// grid cell, pushed onto the main module's root list in editor mode.
#include "life/terrain.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/frame/world_status.h"
#include "core/groups/group.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "formats/bmp/file_bytes.h"
#include "formats/bmp/winbmp.h"
#include "formats/jpeg/jpeg_convert.h"

namespace {

// Turns a picture into a height field. The picture is resampled to one pixel per grid point, the
// length of each pixel's RGB vector becomes a height, and each grid cell gives two triangles in a
// new group on the main module's root list. The smallest and largest magnitudes must be known
// before a height can be scaled, so the pixels are walked twice before the first triangle is made.
// The builder borrows the caller's image and frees its own resampled copy; an image from the
// reading function belongs to the caller, who releases it with j_free.
constexpr double half_side = 1000;  // the terrain covers -1000 .. 1000 in x and y before scaling

struct image_holder {
    unsigned char *image = nullptr;
    ~image_holder() { j_free(image); }
};

int magnitude_squared(const unsigned char *image, int x, int y) {
    int r = 0, g = 0, b = 0;
    winbmp_get_pixel(image, x, y, &r, &g, &b);
    return r * r + g * g + b * b;
}

}  // namespace

unsigned char *terrain_read_picture(const char *file) {
    if (!file) return nullptr;
    char extension[16];
    str_get_extension(extension, sizeof extension, file);
    unsigned char *picture = nullptr;
    if (jstricmp(extension, "jpg") == 0) {
        // Decoded in memory: nothing is written beside the user's picture.
        std::vector<unsigned char> bytes;
        if (!read_file_bytes(file, bytes)) return nullptr;
        picture = jpeg_decode_to_winbmp(bytes.data(), static_cast<unsigned long>(bytes.size()));
    } else {
        picture = winbmp_load_file(file);
    }
    // An 8-bit picture is widened here; other depths pass through as loaded, so a caller that
    // needs 24 bits still has to check. The narrow image is freed even when the conversion gives
    // NULL, which is then the result.
    if (picture && winbmp_get_bits_per_pixel(picture) == 8) {
        unsigned char *wide = winbmp_convert_8bit_to_24bit(picture);
        j_free(picture);
        picture = wide;
    }
    return picture;
}

group *engine_create_terrain_group_from_image(const unsigned char *image, double step, int polygons) {
    if (!world_in_editor_mode() || !world_lists.main_module || !world_lists.main_module->bsp_root) return nullptr;
    // The rounding below divides by step, so zero and negative values are raised to a tiny
    // positive one.
    if (step < 1e-6) step = 1e-6;
    if (!image || (winbmp_get_bits_per_pixel(image) != 8 && winbmp_get_bits_per_pixel(image) != 24)) {
        reportf("engine_create_terrain_group_from_bitmap: bitmap is not 8 bits per pixel\n");
        return nullptr;
    }
    const int width = winbmp_get_width(image), height = winbmp_get_height(image);
    if (width < 1 || height < 1 || winbmp_get_row_size(image) < 1 || polygons < 1) {
        reportf("engine_create_terrain_group_from_bitmap: bad source bitmap\n");
        return nullptr;
    }
    // The grid keeps the picture's proportions with two triangles per cell. For 400 x 200 pixels
    // and 10000 polygons, columns is sqrt(10000 * 400 / 400) = 100 and rows is 100 * 200 / 400 =
    // 50. These count grid points, so the result has 99 * 49 * 2 = 9702 triangles.
    const double columns = std::round(std::sqrt(double(polygons) * width / (2.0 * height)));
    const double rows = std::round(columns * height / width);
    // A grid needs two samples each way: one row or column would divide by zero.
    if (!(columns >= 2 && rows >= 2 && columns <= 65535 && rows <= 65535)) {
        reportf("engine_create_terrain_group_from_bitmap: too few polygons for a grid (%d)\n", polygons);
        return nullptr;
    }
    const int w = static_cast<int>(columns), h = static_cast<int>(rows);
    image_holder resampled;
    resampled.image = winbmp_create_resampled(image, w, h);
    if (!resampled.image) {
        reportf("engine_create_terrain_group_from_bitmap: resample bitmap failed\n");
        return nullptr;
    }
    // Created after the resampling, so that a failure up to there leaves no empty group in the
    // world.
    group *g = group_create(&world_lists.groups, "Terrain");
    if (!g) {
        reportf("engine_create_terrain_group_from_bitmap: failed to create group\n");
        return nullptr;
    }
    const unsigned char *picture = resampled.image;
    // Starts above the largest possible magnitude, 3 * 255 * 255 = 195075, so the first pixel
    // always replaces it.
    int smallest = 200000, largest = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int m = magnitude_squared(picture, x, y);
            if (m < smallest) smallest = m;
            if (m > largest) largest = m;
        }
    const double vmin = std::sqrt(double(smallest)), vmax = std::sqrt(double(largest));
    std::vector<double> z(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // One magnitude all over: a flat terrain at height 0.
            const double v = std::sqrt(double(magnitude_squared(picture, x, y)));
            const double raw = vmax > vmin ? (v - vmin) / (vmax - vmin) * 2 * half_side - half_side : 0.0;
            // Rounds to the nearest multiple of step, with halves going up: for step 300, a raw
            // 1000 gives floor(3.83) = 3, so 900, and a raw -1000 gives -900. The extremes can
            // therefore miss 1000 by up to half a step.
            z[static_cast<std::size_t>(y) * w + x] = step * std::floor(raw / step + 0.5);
        }
    auto height_at = [&](int c, int r) { return z[static_cast<std::size_t>(r) * w + c]; };
    const double dx = 2 * half_side / (w - 1), dy = 2 * half_side / (h - 1);
    bsp_node *root = world_lists.main_module->bsp_root;
    auto triangle = [&](const double (&corners)[3][3]) {
        polygon *p = init_poly();
        if (!p) return;
        for (const auto &c : corners) {
            const double values[8] = {c[0], c[1], c[2], 0, 0, 8.5, 0, 0};
            polygon_add_point(p, values);
        }
        if (polygon_calculate_values(p) != 0) reportf("engine_create_terrain_group_from_bitmap: bad polygons\n");
        p->group = g;
        p->module = world_lists.main_module;
        polygon_add_to_list(&root->polygons, p);
    };
    for (int r = 0; r + 1 < h; ++r)
        for (int c = 0; c + 1 < w; ++c) {
            // Picture columns run along +y and rows along -x: row 0 lies at x = 1000 and the last
            // row at x = -1000. With w = 101, dx is 20 and column 5 starts at y = -900.
            const double y0 = c * dx - half_side, x0 = -(r * dy - half_side);
            // Both triangles share the diagonal from (c, r) to (c + 1, r + 1) and list their
            // corners in the same turning direction, so they face the same side. Changing the
            // order in one of them would flip it against its neighbour.
            triangle({{x0, y0, height_at(c, r)}, {x0, y0 + dx, height_at(c + 1, r)},
                      {x0 - dy, y0 + dx, height_at(c + 1, r + 1)}});
            triangle({{x0 - dy, y0 + dx, height_at(c + 1, r + 1)}, {x0 - dy, y0, height_at(c, r + 1)},
                      {x0, y0, height_at(c, r)}});
        }
    return g;
}

group *engine_create_terrain_group_from_bitmap(const char *file, double step, int polygons) {
    if (!world_in_editor_mode()) return nullptr;
    image_holder picture;
    // The holder frees the picture on return; the finished group keeps heights, not pixels.
    picture.image = file ? winbmp_load_file(file) : nullptr;
    if (!picture.image) {
        reportf("engine_create_terrain_group_from_bitmap: bitmap is not 8 bits per pixel\n");
        return nullptr;
    }
    return engine_create_terrain_group_from_image(picture.image, step, polygons);
}
