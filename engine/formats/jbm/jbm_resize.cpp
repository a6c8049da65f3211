/*
 * Shrinks or enlarges a paletted image by averaging, for each new pixel, the colours of the source
 * rectangle it covers, and then picking one palette index for that mean. The source is checked
 * first, and its names, first sizes, transparency and averages are carried over. Pixels are then
 * written with the source's palette indexes, and only once all are known is the new palette chosen
 * and the pixels renumbered to it. The source is only read, and the caller gets a complete new
 * image or NULL.
 */
#include "formats/jbm/jbm_resize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/log/report.h"
#include "core/math/scalar.h"
#include "core/memory/alloc.h"
#include "core/colour/pixel16.h"

namespace {

// Everything the resampling loops rely on without testing again: a palette of 1 to 256 colours,
// all level tables present, and data long enough for the header and every pixel. The product is
// taken in long long so that large sides cannot overflow an int.
bool is_sound_source(const jbm_info *image) {
    if (!image || !image->data || image->type != jbm_type_256 || image->width < 1 || image->height < 1) return false;
    const shaded_palettes &p = image->palettes;
    if (!p.rgb_palette || p.palette_size < 1 || p.palette_size > 256 || !p.pixels) return false;
    for (const std::uint16_t *level : p.levels)
        if (!level) return false;
    return image->data_size >= jbm_header_size + static_cast<long long>(image->width) * image->height;
}

// The nearest palette colour of a mean colour; never 255 in an image where 255 means transparent.
int nearest_index(const jbm_info *image, const unsigned char *table, int r, int g, int b) {
    const bool transparent = image->transparent_index >= 0;
    // With transparency only indexes 0 to 254 are searched, so a full palette of 256 colours
    // cannot yield 255 for an opaque pixel.
    const int searched = transparent ? std::min(image->palettes.palette_size, 255) : image->palettes.palette_size;
    if (table) {
        int index = table[convert_rgb_to_pixel16(r, g, b)];
        // A table entry outside the searched range, such as 255 in a transparent image, is passed
        // over for the direct search.
        if (index < searched) return index;
    }
    return palette_find_nearest_index(image->palettes.rgb_palette, searched, r, g, b);
}

}  // namespace

int jbm_side_for_factor(int side, double factor) {
    if (side < 1 || side > jbm_largest_side || !std::isfinite(factor)) return -1;
    const double scaled = std::floor(side * factor);
    // The range is tested while the value is still a double, because converting one too large for
    // an int is undefined. A side of 5 at 0.5 gives 2; a side of 1 at 0.5 gives 0 and so -1.
    return scaled >= 1 && scaled <= jbm_largest_side ? static_cast<int>(scaled) : -1;
}

jbm_info *jbm_resize(const jbm_info *image, int width, int height, const unsigned char *index_table,
                     jbm_resized_palette kept) {
    // The data size is an int: the largest images of 65535 a side do not fit it.
    if (!is_sound_source(image) || width < 1 || height < 1 || width > jbm_largest_side || height > jbm_largest_side ||
        static_cast<long long>(width) * height > jbm_largest_pixel_count) {
        reportf("jbm_resize: bad params\n");
        return nullptr;
    }
    jbm_info *result = jbm_info_new();
    const std::size_t count = static_cast<std::size_t>(width) * height;
    if (result) result->data = static_cast<unsigned char *>(j_alloc(jbm_header_size + count));
    if (!result || !result->data) {
        reportf("jbm_resize: cant alloc mem1\n");
        jbm_info_delete(result);
        return nullptr;
    }
    result->data_size = static_cast<int>(jbm_header_size + count);
    // The header has to be written before the next call, which takes the sizes from it.
    jbm_put_header(result->data, jbm_type_256, width, height);
    jbm_info_set_sizes_from_header(result);
    if (image->name && set_jbm_info_name(result, image->name) != 0) {
        jbm_info_delete(result);
        return nullptr;
    }
    result->first_width = image->first_width;
    result->first_height = image->first_height;
    result->transparent_index = image->transparent_index;
    // A compacted palette has no entry for the transparent colour, which no pixel shows.
    result->transparent_slot = kept == jbm_resized_palette::whole ? image->transparent_slot : 0;
    std::memcpy(result->transparent_rgb, image->transparent_rgb, 3);
    // The averages are those of the source, not worked out again from the new pixels.
    result->palettes.normal_level = image->palettes.normal_level;
    std::memcpy(result->palettes.average_rgb, image->palettes.average_rgb, 3);
    std::memcpy(result->palettes.average_levels, image->palettes.average_levels, sizeof image->palettes.average_levels);
    std::memcpy(result->palettes.fog_rgb, image->palettes.fog_rgb, 3);

    // Each target pixel covers a rectangle of the source, a hair narrower than the whole image.
    const int source_width = image->width, source_height = image->height;
    // Source pixels per target pixel. From 4 columns to 2, sx is 1.999995, so the last right edge
    // is 3.99999 and truncates to column 3, not to 4, which is past the row.
    const double sx = (source_width - 0.00001) / width, sy = (source_height - 0.00001) / height;
    const double area = sx * sy;
    const bool transparent = image->transparent_index >= 0;
    const unsigned char *source = image->data + jbm_header_size;
    const unsigned char *rgb = image->palettes.rgb_palette;
    const int n = image->palettes.palette_size;
    unsigned char *target = result->data + jbm_header_size;
    for (int j = 0; j < height; ++j) {
        const double y0 = j * sy, y1 = (j + 1) * sy;
        const int first_row = static_cast<int>(y0), last_row = std::min(static_cast<int>(y1), source_height - 1);
        for (int i = 0; i < width; ++i) {
            const double x0 = i * sx, x1 = (i + 1) * sx;
            const int first_column = static_cast<int>(x0);
            const int last_column = std::min(static_cast<int>(x1), source_width - 1);
            double sum[3] = {}, clear = 0;
            for (int y = first_row; y <= last_row; ++y) {
                // The part of row y inside the rectangle, from 0 to 1; with the column's share
                // below it gives the weight of one source pixel. When enlarging, a rectangle may
                // lie wholly inside one source pixel.
                const double h = std::min(y + 1.0, y1) - std::max(static_cast<double>(y), y0);
                if (h <= 0) continue;
                const unsigned char *row = source + static_cast<std::size_t>(y) * source_width;
                for (int x = first_column; x <= last_column; ++x) {
                    const double overlap = h * (std::min(x + 1.0, x1) - std::max(static_cast<double>(x), x0));
                    if (overlap <= 0) continue;
                    const int p = row[x];
                    // Transparent area is summed apart so that it does not tint the mean. An index
                    // past the palette adds no colour but still counts as area, so it weighs as
                    // black.
                    if (transparent && p == jbm_transparent_pixel) {
                        clear += overlap;
                    } else if (p < n) {
                        for (int c = 0; c < 3; ++c) sum[c] += overlap * rgb[3 * p + c];
                    }
                }
            }
            unsigned char &out = target[static_cast<std::size_t>(j) * width + i];
            // Exactly half transparent stays opaque. Past this test at least half of the area is
            // left, so the division below never meets zero.
            if (clear > area / 2) {
                out = jbm_transparent_pixel;
                continue;
            }
            int mean[3];
            for (int c = 0; c < 3; ++c) mean[c] = std::min(255, static_cast<int>(sum[c] / (area - clear) + 0.5));
            out = static_cast<unsigned char>(nearest_index(image, index_table, mean[0], mean[1], mean[2]));
        }
    }

    // Keep only the colours in use, in their order (or every colour).
    bool used[256] = {};
    for (int i = 0; i < n; ++i) used[i] = kept == jbm_resized_palette::whole;
    for (std::size_t k = 0; k < count; ++k)
        if (!(transparent && target[k] == jbm_transparent_pixel)) used[target[k]] = true;
    int renumbered[256], m = 0;
    // With colours 0, 3 and 7 in use they become 0, 1 and 2. A number never grows, so in a
    // compacted transparent image no colour moves up to 255.
    for (int i = 0; i < n; ++i) renumbered[i] = used[i] ? m++ : -1;
    if (m == 0) renumbered[0] = m++;  // all transparent: one colour keeps the palette non-empty
    auto *palette = static_cast<unsigned char *>(j_alloc(3 * static_cast<std::size_t>(m)));
    if (!palette || jbm_allocate_palettes(result, m) != 0) {
        reportf("jbm_resize: cant alloc mem2\n");
        // The colour table does not belong to the result yet, so it is freed on its own here.
        j_free(palette);
        jbm_info_delete(result);
        return nullptr;
    }
    result->palettes.rgb_palette = palette;
    for (int i = 0; i < n; ++i) {
        // The shaded levels move together with their colour, so each kept colour looks the same at
        // every level as in the source.
        if (renumbered[i] < 0) continue;
        std::memcpy(palette + 3 * renumbered[i], rgb + 3 * i, 3);
        for (int level = 0; level < number_of_palettes; ++level)
            result->palettes.levels[level][renumbered[i]] = image->palettes.levels[level][i];
    }
    // Transparent pixels keep 255, which is a mark and not a palette entry to renumber.
    for (std::size_t k = 0; k < count; ++k)
        if (!(transparent && target[k] == jbm_transparent_pixel))
            target[k] = static_cast<unsigned char>(renumbered[target[k]]);
    return result;
}
