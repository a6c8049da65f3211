// Conversions between 8 and 24 bits, and resampling.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "formats/bmp/winbmp.h"
#include "formats/bmp/winbmp_fields.h"

using namespace winbmp_fields;

namespace {

bool has_dimensions(const unsigned char *image) {
    return winbmp_get_width(image) >= 1 && winbmp_get_height(image) >= 1;
}

// Every pixel of `from` through get/set, so the target's own rules (palette search) apply.
void copy_pixels(const unsigned char *from, unsigned char *to) {
    int width = winbmp_get_width(from), height = winbmp_get_height(from);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int r, g, b;
            winbmp_get_pixel(from, x, y, &r, &g, &b);
            winbmp_set_pixel(to, x, y, r, g, b);
        }
}

// The entry of a fixed palette nearest to a colour (the first of the nearest on equal distances),
// as nearest_entry_index finds it, for the many pixels of one image: the palette's colours (each
// with the first entry holding it) by green, searched outward from the colour's green until no
// entry left can be as near; a colour met before is answered at once.
class palette_search {
public:
    palette_search(const unsigned char *entries, int count) {
        for (int i = 0; i < count; ++i) {
            const unsigned char *e = entries + 4 * static_cast<std::size_t>(i);
            const std::uint32_t key = colour_key(e[2], e[1], e[0]);
            if (first_of_.count(key)) continue;
            first_of_[key] = i;
            by_green_.push_back({e[2], e[1], e[0], i});
        }
        std::sort(by_green_.begin(), by_green_.end(), [](const entry &a, const entry &b) { return a.g < b.g; });
    }

    int index_of(int r, int g, int b) {
        const bool a_colour = (r | g | b) >= 0 && (r | g | b) <= 255;
        const std::uint32_t key = a_colour ? colour_key(r, g, b) : 0;
        if (a_colour)
            if (const auto met = known_.find(key); met != known_.end()) return met->second;
        long best_distance = -1;
        int best = 0;
        auto consider = [&](const entry &e) {
            const long dr = e.r - r, dg = e.g - g, db = e.b - b;
            const long d = dr * dr + dg * dg + db * db;
            if (best_distance < 0 || d < best_distance || (d == best_distance && e.index < best)) {
                best_distance = d;
                best = e.index;
            }
        };
        const auto start = std::lower_bound(by_green_.begin(), by_green_.end(), g,
                                            [](const entry &e, int green) { return e.g < green; });
        // An entry whose green alone is farther than the best so far cannot be nearer, nor as near.
        auto beyond = [&](const entry &e) {
            const long dg = e.g - g;
            return best_distance >= 0 && dg * dg > best_distance;
        };
        for (auto up = start; up != by_green_.end() && !beyond(*up); ++up) consider(*up);
        for (auto down = start; down != by_green_.begin() && !beyond(*(down - 1));) consider(*--down);
        if (a_colour) known_[key] = best;
        return best;
    }

private:
    struct entry {
        int r, g, b, index;
    };
    static std::uint32_t colour_key(int r, int g, int b) {
        return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
    }
    std::vector<entry> by_green_;
    std::unordered_map<std::uint32_t, int> first_of_, known_;
};

}  // namespace

unsigned char *winbmp_convert_8bit_to_24bit(const unsigned char *image) {
    if (!image || !has_dimensions(image)) {
        reportf("winbmp_convert_8bit_to_24bit: bad 8bit bitmap. ilegal dimensions\n");
        return nullptr;
    }
    if (winbmp_get_bits_per_pixel(image) != 8) {
        reportf("winbmp_convert_8bit_to_24bit: \bad params - not a 8bit format bitmap. insted we got %ld bit per "
                "pixel format\n",
                static_cast<long>(winbmp_get_bits_per_pixel(image)));
        return nullptr;
    }
    unsigned char *out = winbmp_init_bitmap(winbmp_get_width(image), winbmp_get_height(image), 24);
    if (out) copy_pixels(image, out);
    return out;
}

unsigned char *winbmp_convert_24bit_to_8bit(const unsigned char *image) {
    if (!image || !has_dimensions(image)) {
        reportf("winbmp_convert_24bit_to_8bit: bad 24bit bitmap. ilegal dimensions\n");
        return nullptr;
    }
    if (winbmp_get_bits_per_pixel(image) != 24) {
        reportf("winbmp_convert_24bit_to_8bit: \bad params - not a 24bit format bitmap. insted we got %ld bit per "
                "pixel format\n",
                static_cast<long>(winbmp_get_bits_per_pixel(image)));
        return nullptr;
    }
    int width = winbmp_get_width(image), height = winbmp_get_height(image);
    // The counts of the colours used, in a table of every 16-bit colour kept zero between calls: a
    // light map of 16 x 16 texels would otherwise clear and scan 256 KB for its few colours.
    thread_local std::vector<std::uint32_t> counts(65536, 0);
    std::vector<std::uint16_t> used;
    struct cleared {
        const std::vector<std::uint16_t> &used;
        ~cleared() {
            for (std::uint16_t v : used) counts[v] = 0;
        }
    } clear_counts{used};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int r, g, b;
            winbmp_get_pixel(image, x, y, &r, &g, &b);
            const std::uint16_t v = rgb_to_565_rounded(r, g, b);
            if (counts[v] == 0) used.push_back(v);
            ++counts[v];
        }
    // Most frequent first; on equal counts the lower value first (an order of all colours: the
    // order they were met in does not matter).
    std::size_t kept = std::min<std::size_t>(used.size(), palette_entries);
    std::partial_sort(used.begin(), used.begin() + static_cast<std::ptrdiff_t>(kept), used.end(),
                      [&](std::uint16_t a, std::uint16_t b) { return counts[a] != counts[b] ? counts[a] > counts[b] : a < b; });
    unsigned char *out = winbmp_init_bitmap(width, height, 8);
    if (!out) {
        reportf("winbmp_convert_24bit_to_8bit: failed to alloc mem\n");
        return nullptr;
    }
    unsigned char palette[3 * palette_entries] = {};
    for (std::size_t i = 0; i < kept; ++i) {
        int r, g, b;
        rgb_from_565(used[i], &r, &g, &b);
        palette[3 * i] = static_cast<unsigned char>(r);
        palette[3 * i + 1] = static_cast<unsigned char>(g);
        palette[3 * i + 2] = static_cast<unsigned char>(b);
    }
    winbmp_set_palette(out, palette);
    put32(out, at_colors_important, static_cast<std::uint32_t>(kept));
    // Every pixel as winbmp_set_pixel would set it, the palette searched once for all of them.
    palette_search nearest(out + palette_offset, winbmp_searchable_palette_entries(out));
    const std::int64_t row = row_bytes(width, 8);
    unsigned char *pixels = out + i32(out, at_data_offset);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int r, g, b;
            winbmp_get_pixel(image, x, y, &r, &g, &b);
            pixels[row * y + x] = static_cast<unsigned char>(nearest.index_of(r, g, b));
        }
    return out;
}

int jbm_get_resampled_index(int x, int y, int target_width, int target_height, const unsigned char *image, int *r,
                            int *g, int *b) {
    if (!image || target_width <= 0 || target_height <= 0 || !r || !g || !b) {
        reportf("jbm_get_resampled_index: bad params\n");
        return -1;
    }
    int width = winbmp_get_width(image), height = winbmp_get_height(image);
    if (width <= 0 || height <= 0) {
        reportf("jbm_get_resampled_index: bad params 2\n");
        return -1;
    }
    double sx = (width - 0.00001) / target_width, sy = (height - 0.00001) / target_height;
    double left = x * sx, right = (x + 1) * sx, bottom = y * sy, top = (y + 1) * sy;
    // Source pixels [first, last] overlap the span; an end exactly on a pixel edge adds nothing.
    auto first = [](double a) { return static_cast<int>(std::floor(a)); };
    auto last = [](double a) { return static_cast<int>(std::ceil(a)) - 1; };
    double sum[3] = {0, 0, 0};
    for (int py = std::max(first(bottom), 0); py <= std::min(last(top), height - 1); ++py) {
        double h = std::min(top, py + 1.0) - std::max(bottom, static_cast<double>(py));
        for (int px = std::max(first(left), 0); px <= std::min(last(right), width - 1); ++px) {
            double w = std::min(right, px + 1.0) - std::max(left, static_cast<double>(px));
            int c[3];
            winbmp_get_pixel(image, px, py, &c[0], &c[1], &c[2]);
            for (int i = 0; i < 3; ++i) sum[i] += c[i] * w * h;
        }
    }
    int *out[3] = {r, g, b};
    for (int i = 0; i < 3; ++i) {
        double v = sum[i] / (sx * sy) + 0.5;
        *out[i] = v > 255 ? 255 : static_cast<int>(v);
    }
    return 0;
}

unsigned char *winbmp_create_resampled(const unsigned char *image, int width, int height) {
    int bits = winbmp_get_bits_per_pixel(image);
    if (bits != 8 && bits != 24) {
        reportf("winbmp_create_resampled: unsuported color format. got %ld. supports only 24 and 8 bit per pixel "
                "format\n",
                static_cast<long>(bits));
        return nullptr;
    }
    if (width < 1 || height < 1 || !has_dimensions(image)) return nullptr;
    unsigned char *out = winbmp_init_bitmap(width, height, bits);
    if (!out) return nullptr;
    if (bits == 8) {
        winbmp_copy_palette(out, image);
        put32(out, at_colors_important, static_cast<std::uint32_t>(winbmp_get_colors_important(image)));
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int r, g, b;
            if (jbm_get_resampled_index(x, y, width, height, image, &r, &g, &b) == 0) winbmp_set_pixel(out, x, y, r, g, b);
        }
    return out;
}
