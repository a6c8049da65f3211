#pragma once
// The picture the picture and bitmap benchmarks decode: 1024 x 1024, 24 bits, with enough detail
// that a JPEG of it is not trivially small.
#include "formats/bmp/winbmp.h"

namespace bench_picture {

constexpr int side = 1024;

// A new in-memory BMP; the caller frees it with j_free.
inline unsigned char *make() {
    unsigned char *image = winbmp_init_bitmap(side, side, 24);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) winbmp_set_pixel(image, x, y, x & 255, y & 255, (x * y) >> 12 & 255);
    return image;
}

}  // namespace bench_picture
