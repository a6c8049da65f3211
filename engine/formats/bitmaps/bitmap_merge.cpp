/*
 * Combines two bitmaps pixel by pixel, as a weighted sum or product, into a new bitmap in the
 * shared table. bitmap_merge first looks for an earlier merge with the same inputs, then brings
 * both bitmaps to a common size and has bitmap_merge_pixels compute the colours. That works in two
 * passes, because scaling to a brightness level needs the largest merged value first. The colours
 * then go through a temporary BMP file, so the result enters the table by the ordinary loading
 * path. The list of earlier merges lasts between calls and is pruned against the table before each
 * search.
 */
#include "formats/bitmaps/bitmap_merge.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/scratch_folder.h"
#include "core/frame/handle_table.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "formats/bmp/winbmp.h"

namespace {

// Brings a product of two bytes back to byte range: 255 * 255 * one_255th is 255 again.
constexpr double one_255th = 0.00392156862745098;

// An earlier merge and what it was asked with: the same question gives the same answer.
struct merge_record {
    std::string name1, name2;
    int transparent1, transparent2;
    int mode;
    double weight1, weight2;
    // The level as asked for: -1 is kept as -1, not as the brightness worked out from it.
    int level;
    bitmap_texture *result;
    vornix_handle handle;
};

// The list is built at the first call and handed out by reference, so additions and removals last.
std::vector<merge_record> &earlier_merges() {
    static std::vector<merge_record> records;
    return records;
}

// `result` may point to a bitmap already freed, so it is only compared here and never read
// through.
bool still_in_table(const merge_record &r) {
    if (lookup<bitmap_texture>(r.handle) != r.result) return false;
    for (const bitmap_texture *t = shared_tables.bitmaps; t; t = t->next)
        if (t == r.result) return true;
    return false;
}

std::string title_of(const char *name) {
    char title[4096];
    if (str_get_file_name_without_extension(title, sizeof title, name) != 0) return "bitmap";
    return title;
}

// The colour of a pixel (r, g, b); a palette index past the palette is black. False for transparent.
bool pixel_colour(const bitmap_texture *t, int x, int y, unsigned char *rgb) {
    // One byte per pixel, row after row. Nothing checks x and y, so they must lie inside the
    // bitmap.
    const int index = bitmap_texture_get_pixels(t)[static_cast<std::size_t>(y) * t->image.width + x];
    // The reserved pixel value counts as transparent only in a bitmap that has a transparent
    // index; elsewhere it is an ordinary palette index.
    if (t->image.transparent_index >= 0 && index == jbm_transparent_pixel) return false;
    const shaded_palettes &p = t->image.palettes;
    if (index < p.palette_size && p.rgb_palette) std::memcpy(rgb, p.rgb_palette + 3 * index, 3);
    else rgb[0] = rgb[1] = rgb[2] = 0;
    return true;
}

int brightest_palette_entry(const bitmap_texture *t) {
    int best = 0;
    const shaded_palettes &p = t->image.palettes;
    for (int i = 0; p.rgb_palette && i < p.palette_size; ++i) {
        const unsigned char *c = p.rgb_palette + 3 * i;
        // The mean is a whole number: pure red (255, 0, 0) counts as 85.
        const int mean = (c[0] + c[1] + c[2]) / 3;
        if (mean > best) best = mean;
    }
    return best;
}

}  // namespace

// `rgb` must hold three bytes for each pixel. The title becomes the file's name, and the returned
// bitmap belongs to the shared table.
bitmap_texture *load_merged_picture(const std::vector<unsigned char> &rgb, int width, int height,
                                    const std::string &title) {
    unsigned char *image = winbmp_init_bitmap_using_rgb24_buffer(width, height, rgb.data());
    if (!image) return nullptr;
    const std::string folder = make_scratch_subfolder();
    bitmap_texture *result = nullptr;
    if (!folder.empty()) {
        const std::string file = folder + "/" + title + ".bmp";
        if (winbmp_write_file(file.c_str(), image) == 0)
            result = bitmap_texture_create(&shared_tables.bitmaps, file.c_str(), -1);
        // The folder goes whether or not the write and the load succeeded.
        remove_folder_tree(folder);
    }
    j_free(image);
    return result;
}

int texture_merge_two_pixels_element(unsigned char a, unsigned char b, int mode, double weight1, double weight2,
                                     unsigned char added) {
    double value;
    if (mode == merge_mode_sum) {
        value = a * weight1 + b * weight2 + added;
    } else if (mode == merge_mode_product) {
        // The product has no use for weight2. With 200, 100 and weight 1 it gives about 78.4,
        // returned as 78.
        value = a * b * weight1 * one_255th + added;
    } else {
        reportf("texture_merge_two_pixels_element: unsupported merging function\n");
        return 0;
    }
    // Converting a double outside int's range is undefined, so such values are caught first. The
    // negated test also catches NaN, which huge weights of opposite sign can produce in a sum, and
    // turns it into 0. Smaller results pass unlimited, negative or above 255.
    if (!(value > -2147483648.0 && value < 2147483647.0)) return value > 0 ? 2147483647 : 0;
    return static_cast<int>(value);
}

void texture_merge_two_pixels(const unsigned char *colour1, const unsigned char *colour2, int mode, double weight1,
                              double weight2, const unsigned char *added, int *out) {
    for (int i = 0; i < 3; ++i)
        out[i] = texture_merge_two_pixels_element(colour1[i], colour2[i], mode, weight1, weight2, added[i]);
}

bool merge_arguments_are_usable(const char *caller, int mode, double weight1, double weight2) {
    if (!merge_mode_is_known(mode)) {
        reportf("%s: unsupported merging function %d\n", caller, mode);
        return false;
    }
    // NaN must not get further: it equals nothing, itself included, so such a merge would never
    // match its own record.
    if (!std::isfinite(weight1) || !std::isfinite(weight2)) {
        reportf("%s: the weights must be finite numbers\n", caller);
        return false;
    }
    return true;
}

bitmap_texture *bitmap_merge(const char *caller, bitmap_texture *b1, bitmap_texture *b2, int mode, double weight1,
                             double weight2, int level) {
    if (!b1 || !b2 || !bitmap_texture_get_pixels(b1) || !bitmap_texture_get_pixels(b2)) {
        reportf("%s: bad params\n", caller);
        return nullptr;
    }
    if (!merge_arguments_are_usable(caller, mode, weight1, weight2)) return nullptr;
    // Taken before the bitmaps may be swapped for resized copies, so the record describes what the
    // caller passed.
    const std::string name1 = title_of(b1->image.name), name2 = title_of(b2->image.name);
    const int t1 = b1->image.transparent_index, t2 = b2->image.transparent_index;
    // Merges whose bitmap left the table are forgotten, so the list never outgrows the table.
    std::erase_if(earlier_merges(), [](const merge_record &r) { return !still_in_table(r); });
    for (const merge_record &r : earlier_merges()) {
        if (jstricmp(r.name1.c_str(), name1.c_str()) == 0 && jstricmp(r.name2.c_str(), name2.c_str()) == 0 &&
            r.transparent1 == t1 && r.transparent2 == t2 && r.mode == mode && r.weight1 == weight1 &&
            r.weight2 == weight2 && r.level == level)
            return r.result;
    }

    // Width and height are chosen separately: 64x128 with 128x32 gives 128x128, and then both are
    // resized.
    const int width = b1->image.width > b2->image.width ? b1->image.width : b2->image.width;
    const int height = b1->image.height > b2->image.height ? b1->image.height : b2->image.height;
    if (b1->image.width != width || b1->image.height != height)
        b1 = bitmap_texture_duplicate(&shared_tables.bitmaps, b1, width, height);
    if (b2 && (b2->image.width != width || b2->image.height != height))
        b2 = bitmap_texture_duplicate(&shared_tables.bitmaps, b2, width, height);
    if (!b1 || !b2) return nullptr;

    bool clamped[3] = {false, false, false};
    const std::vector<unsigned char> out = bitmap_merge_pixels(b1, b2, mode, weight1, weight2, level, clamped);
    static constexpr const char *channel_names[3] = {"red", "green", "blue"};
    for (int i = 0; i < 3; ++i)
        if (clamped[i]) reportf("%s: an insignificant internal error1 (%s channel)\n", caller, channel_names[i]);

    // Every different question gets a name of its own, so the table never answers it with the
    // bitmap of another merge.
    char title[4096];
    std::snprintf(title, sizeof title, "merge_%s_%s", name1.c_str(), name2.c_str());
    // The -1 matches the transparent index the merged picture is loaded with. The title is
    // replaced in place.
    bitmap_texture_find_unique_name(shared_tables.bitmaps, title, sizeof title, -1);
    bitmap_texture *result = load_merged_picture(out, width, height, title);
    if (!result) {
        reportf("%s: cant load the merged bitmap\n", caller);
        return nullptr;
    }
    // Only a successful merge is remembered; a failed one is tried afresh next time.
    earlier_merges().push_back({name1, name2, t1, t2, mode, weight1, weight2, level, result, result->handle});
    return result;
}

// Both bitmaps must have pixels and the same size, since the size of b1 is used to index b2 as
// well.
std::vector<unsigned char> bitmap_merge_pixels(const bitmap_texture *b1, const bitmap_texture *b2, int mode,
                                               double weight1, double weight2, int level, bool clamped[3]) {
    const int width = b1->image.width, height = b1->image.height;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    // Kept as ints because a sum can pass 255 and must not be cut before the scaling.
    std::vector<int> merged(pixels * 3);
    std::vector<unsigned char> marked(pixels), out(pixels * 3);
    int largest = 0;
    static constexpr unsigned char nothing_added[3] = {0, 0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            unsigned char c1[3], c2[3];
            int *m = &merged[3 * at];
            // Transparency in b1 wins: the pixel takes b1's transparent colour whatever b2 holds.
            // Where only b2 is transparent, b1's colour goes through unweighted. Both kinds are
            // marked, which keeps them out of `largest` and out of the scaling.
            if (!pixel_colour(b1, x, y, c1)) {
                for (int i = 0; i < 3; ++i) m[i] = b1->image.transparent_rgb[i];
                marked[at] = 1;
            } else if (!pixel_colour(b2, x, y, c2)) {
                for (int i = 0; i < 3; ++i) m[i] = c1[i];
                marked[at] = 1;
            } else {
                texture_merge_two_pixels(c1, c2, mode, weight1, weight2, nothing_added, m);
                for (int i = 0; i < 3; ++i)
                    if (m[i] > largest) largest = m[i];
            }
        }
    }
    if (level == -1) {
        // Every palette entry counts, used by a pixel or not. If both palettes are black the level
        // becomes 0, which turns the scaling off.
        const int a = brightest_palette_entry(b1), b = brightest_palette_entry(b2);
        level = a > b ? a : b;
    }
    bool ignored[3];
    if (!clamped) clamped = ignored;
    for (int i = 0; i < 3; ++i) clamped[i] = false;
    for (std::size_t at = 0; at < pixels; ++at) {
        for (int i = 0; i < 3; ++i) {
            double value = merged[3 * at + i];
            // Moves the largest merged value to `level`: with largest 400 and level 200, 300
            // becomes 150. The arithmetic is in double, so large values do not overflow, and a
            // `largest` of 0 is never divided by.
            if (level != 0 && !marked[at]) value = largest ? std::trunc(value * level / largest) : 0;
            if (value < 0 || value > 255) {
                // Level 0 limits by design; a scaled value out of range is worth one line per channel.
                if (level != 0 && !marked[at]) clamped[i] = true;
                // The limit has to come before the cast to a byte. A scaled value gets here when a
                // negative weight made it negative or when the level is above 255.
                value = value < 0 ? 0 : 255;
            }
            out[3 * at + i] = static_cast<unsigned char>(value);
        }
    }
    return out;
}
