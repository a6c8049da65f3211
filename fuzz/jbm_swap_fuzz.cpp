// Any bytes as a .bmp_swap cache: refused, or read into a whole image. The file's own time and
// transparent index are the ones asked for, so the checks past them are reached.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/log/report.h"
#include "formats/jbm/jbm_resize.h"
#include "formats/jbm/jbm_swap.h"

namespace {

std::int32_t get32(const std::uint8_t *p) {
    return static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

unsigned sink;  // keeps the reads below from being optimised away

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    report_switch = 0;
    std::vector<std::uint8_t> file(data, data + size);  // exactly its size
    const long long time = size >= 8 ? get32(data + 4) : 0;
    const int transparent_index = size >= 48 ? get32(data + 44) : -1;
    jbm_info info;
    jbm_info_init(&info);
    if (jbm_swap_from_memory(&info, file.data(), file.size(), time, transparent_index) == 0) {
        // Everything the engine reads of an image must be there.
        unsigned sum = 0;
        for (int i = 8; i < info.data_size; ++i) sum += info.data[i];
        for (int level = 0; level < 32; ++level)
            for (int i = 0; i < info.palettes.palette_size; ++i) sum += info.palettes.levels[level][i];
        for (int i = 0; i < 3 * info.palettes.palette_size; ++i) sum += info.palettes.rgb_palette[i];
        sink = sum;
        if (info.width <= 64 && info.height <= 64) jbm_info_delete(jbm_resize(&info, 3, 2));
    }
    jbm_info_free(&info);
    return 0;
}
