/*
 * Merges one fixed colour into a palettised bitmap in two passes over its pixels. The first keeps
 * unlimited int channels and finds the largest, which the second needs before it can scale
 * anything and narrow it to bytes. The 24-bit result then enters the world's table through
 * load_merged_picture. Nothing here looks for an earlier result, so asking again with the same
 * arguments builds another bitmap.
 */
#include "formats/bitmaps/bitmap_merge_colour.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/files/scratch_folder.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_merge.h"
#include "formats/bmp/winbmp.h"

bitmap_texture *bitmap_merge_with_colour(const char *caller, bitmap_texture *bitmap, const int *rgb, int mode,
                                         double weight1, double weight2, int level) {
    if (!bitmap || !rgb || !bitmap_texture_get_pixels(bitmap)) {
        reportf("%s: bad params\n", caller);
        return nullptr;
    }
    if (!merge_arguments_are_usable(caller, mode, weight1, weight2)) return nullptr;
    const int width = bitmap->image.width, height = bitmap->image.height;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    const unsigned char *indices = bitmap_texture_get_pixels(bitmap);
    const shaded_palettes &palette = bitmap->image.palettes;
    const bool transparent = bitmap->image.transparent_index >= 0;
    // Only the low byte of each channel counts: 256 becomes 0 and -1 becomes 255.
    const unsigned char colour[3] = {static_cast<unsigned char>(rgb[0] & 0xFF), static_cast<unsigned char>(rgb[1] & 0xFF),
                                     static_cast<unsigned char>(rgb[2] & 0xFF)};
    static constexpr unsigned char nothing_added[3] = {0, 0, 0};
    std::vector<int> merged(pixels * 3);
    std::vector<unsigned char> marked(pixels);
    int largest = 0;
    for (std::size_t at = 0; at < pixels; ++at) {
        const int index = indices[at];
        int *m = &merged[3 * at];
        // Transparent pixels skip the merge and stay out of `largest`, so their colour cannot
        // change how the opaque pixels are scaled.
        if (transparent && index == 255) {
            for (int i = 0; i < 3; ++i) m[i] = bitmap->image.transparent_rgb[i];
            marked[at] = 1;
            continue;
        }
        unsigned char c[3] = {0, 0, 0};
        // An index past the palette, or a missing palette, merges as black.
        if (index < palette.palette_size && palette.rgb_palette)
            for (int i = 0; i < 3; ++i) c[i] = palette.rgb_palette[3 * index + i];
        texture_merge_two_pixels(c, colour, mode, weight1, weight2, nothing_added, m);
        for (int i = 0; i < 3; ++i)
            if (m[i] > largest) largest = m[i];
    }
    // Means are integer divisions, so (255, 128, 0) counts as 127. If every mean is 0, the level
    // becomes 0 and the second pass limits the channels instead of scaling them.
    if (level == -1) {
        level = (colour[0] + colour[1] + colour[2]) / 3;
        for (int i = 0; palette.rgb_palette && i < palette.palette_size; ++i) {
            const unsigned char *e = palette.rgb_palette + 3 * i;
            if ((e[0] + e[1] + e[2]) / 3 > level) level = (e[0] + e[1] + e[2]) / 3;
        }
    }
    bool clamped[3] = {false, false, false};
    std::vector<unsigned char> out(pixels * 3);
    for (std::size_t at = 0; at < pixels; ++at) {
        for (int i = 0; i < 3; ++i) {
            double value = merged[3 * at + i];
            // With largest 400 and level 200, a channel of 300 becomes 150. `largest` starts at 0
            // and stays there when no merged channel is positive; the test then avoids dividing by
            // zero and gives black.
            if (level != 0 && !marked[at]) value = largest ? std::trunc(value * level / largest) : 0;
            if (value < 0 || value > 255) {
                if (level != 0 && !marked[at]) clamped[i] = true;
                value = value < 0 ? 0 : 255;
            }
            out[3 * at + i] = static_cast<unsigned char>(value);
        }
    }
    static constexpr const char *channel_names[3] = {"red", "green", "blue"};
    for (int i = 0; i < 3; ++i)
        if (clamped[i]) reportf("VORNIX_bitmap_merge: an insignificant internal error1 (%s channel)\n", channel_names[i]);

    char title[4096], name[4096];
    if (str_get_file_name_without_extension(title, sizeof title, bitmap->image.name) != 0) jstrcpy(title, sizeof title, "bitmap");
    std::snprintf(name, sizeof name, "merge_%s_rgb%d_%d_%d", title, colour[0], colour[1], colour[2]);
    // The name is made unique before the load, which enters the bitmap in the table under it.
    bitmap_texture_find_unique_name(shared_tables.bitmaps, name, sizeof name, -1);
    bitmap_texture *result = load_merged_picture(out, width, height, name);
    if (!result) reportf("%s: cant load the merged bitmap\n", caller);
    return result;
}
