// Any text as a filter file: refused, or run over a small picture.
#include <cstddef>
#include <cstdint>

#include "core/log/report.h"
#include "formats/jbm/jbm_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    report_switch = 0;
    jbm_filter_settings settings;
    if (!jbm_filter_parse(reinterpret_cast<const char *>(data), size, settings)) return 0;
    unsigned char palette[256 * 4];
    for (int i = 0; i < 256; ++i)
        palette[4 * i] = i, palette[4 * i + 1] = 255 - i, palette[4 * i + 2] = i * 7, palette[4 * i + 3] = 0;
    unsigned char pixels[7 * 5];
    // The text's own bytes also vary the pixels, and the size test avoids a remainder by zero for
    // an empty text. At i = 7 with three bytes the sum is 259 + data[1], kept modulo 256 as 3 +
    // data[1].
    for (int i = 0; i < 35; ++i) pixels[i] = static_cast<unsigned char>(i * 37 + (size ? data[i % size] : 0));
    jbm_filter_apply(pixels, 7, 5, palette, settings);
    return 0;
}
