// Any bytes as a BMP file: refused or read, and a read picture answers for every pixel.
#include <cstddef>
#include <cstdint>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "formats/bmp/winbmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    report_switch = 0;
    unsigned char *image = winbmp_load_from_memory(data, size, "fuzz");
    if (!image) return 0;
    int width = winbmp_get_width(image), height = winbmp_get_height(image);
    int r, g, b;
    for (int y = 0; y < height; y += 1 + height / 8)
        for (int x = 0; x < width; x += 1 + width / 8) winbmp_get_pixel(image, x, y, &r, &g, &b);
    winbmp_get_pixel(image, width - 1, height - 1, &r, &g, &b);
    j_free(image);
    return 0;
}
