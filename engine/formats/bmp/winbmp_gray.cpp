// Recolouring grey pictures through a colour map.
#include "core/log/report.h"
#include "formats/bmp/winbmp.h"

namespace {

// Red, green, blue triples from the darkest grey to the brightest, five in all, as
// winbmp_gray2colors assumes when it sets the count.
const unsigned char default_map[] = {15, 30, 15, 150, 220, 50, 249, 172, 50, 145, 50, 50, 255, 255, 255};

// The result is the whole part of the mean: a sum of 764 gives 764.5 / 3, so 254.
int grey_of(int r, int g, int b) { return static_cast<int>((r + g + b + 0.5) / 3); }

}  // namespace

int transform_gray_to_map_colors(int grey, int largest, int smallest, const unsigned char *map, int map_colors,
                                 int *r, int *g, int *b) {
    if (map_colors < 1 || largest < smallest || !map || !r || !g || !b) {
        reportf("transform_gray_to_map_colors: bad params\n");
        return -1;
    }
    // One map colour, or a picture of one grey (no grey range to spread over the map): the first colour.
    if (map_colors == 1 || largest == smallest) {
        *r = map[0];
        *g = map[1];
        *b = map[2];
        return 0;
    }
    // Places the grey on a scale from 0 to map_colors - 1. With greys 50 to 250 and the default
    // map, grey 75 gives 0.5, halfway between the first two colours: red is 15 + 0.5 * 135 = 82.5,
    // stored as 83.
    double position = static_cast<double>(grey - smallest) / (largest - smallest) * (map_colors - 1);
    // The small step back keeps the largest grey in the last segment: with 5 colours 4 becomes
    // 3.9999, so k is 3 and entry k + 1 still exists.
    double w = position - 0.0001;
    if (w < 0) w = 0;
    int k = static_cast<int>(w);
    // A grey above `largest` ends here instead of reading past the map.
    if (k >= map_colors - 1) {
        reportf("transform_gray_to_map_colors: internal error\n");
        return -1;
    }
    double t = position - k;  // where the grey lies inside segment k
    int *out[3] = {r, g, b};
    for (int i = 0; i < 3; ++i) {
        double v = map[3 * k + i] + t * (map[3 * (k + 1) + i] - map[3 * k + i]);
        if (v < 0) v = 0;
        // The 0.5 added next makes 255 the highest result, so it fits a byte.
        if (v > 254.5) v = 254.5;
        *out[i] = static_cast<int>(v + 0.5);
    }
    return 0;
}

int winbmp_gray2colors(unsigned char *image, const unsigned char *map, int map_colors) {
    int width = winbmp_get_width(image), height = winbmp_get_height(image);
    if (!image || width < 1 || height < 1) {
        reportf("winbmp_gray2colors: bad 24bit bitmap. ilegal dimensions\n");
        return -1;
    }
    if (winbmp_get_bits_per_pixel(image) != 24) {
        reportf("winbmp_gray2colors: \bad params - not a 24bit format bitmap. insted we got %ld bit per pixel "
                "format\n",
                static_cast<long>(winbmp_get_bits_per_pixel(image)));
        return -1;
    }
    if (!map) {
        map = default_map;
        map_colors = 5;
    }
    // Two passes are needed: the range must be known for the whole picture before the second pass
    // overwrites its pixels. The starting values are reversed so that any grey can narrow them.
    int smallest = 255, largest = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int r, g, b;
            winbmp_get_pixel(image, x, y, &r, &g, &b);
            int grey = grey_of(r, g, b);
            if (grey < smallest) smallest = grey;
            if (grey > largest) largest = grey;
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int r, g, b;
            winbmp_get_pixel(image, x, y, &r, &g, &b);
            // r, g and b serve as input and output; the grey is worked out before the call writes
            // them.
            if (transform_gray_to_map_colors(grey_of(r, g, b), largest, smallest, map, map_colors, &r, &g, &b) == 0)
                winbmp_set_pixel(image, x, y, r, g, b);
        }
    return 0;
}
