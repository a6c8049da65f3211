// Any bytes as a .jbm image and its .clr palette: refused, or read into an image that can be
// resampled and cached. The first two bytes give the length of the .jbm part; the rest is the .clr.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/log/report.h"
#include "formats/jbm/jbm_read.h"
#include "formats/jbm/jbm_resize.h"
#include "formats/jbm/jbm_swap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    report_switch = 0;
    if (size < 3) return 0;
    std::size_t jbm_size = (static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8) % (size - 1);
    // Exact copies, so a read past either part is a read past its block.
    std::vector<std::uint8_t> jbm(data + 2, data + 2 + jbm_size), clr(data + 2 + jbm_size, data + size);
    const unsigned char fog[3] = {data[2], 0, 0};
    jbm_info info;
    jbm_info_init(&info);
    if (jbm_image_from_memory(&info, jbm.data(), jbm.size(), "fuzz") == 0) {
        info.transparent_index = static_cast<int>(data[0] % 4) - 1;
        if (jbm_palette_from_memory(&info, clr.data(), clr.size(), fog, "fuzz") == 0 &&
            set_jbm_info_name(&info, "fuzz") == 0) {
            if (info.width <= 64 && info.height <= 64) {
                jbm_info_delete(jbm_resize(&info, 1 + data[1] % 9, 1 + data[2] % 7));
            }
            std::vector<unsigned char> swap;
            if (jbm_swap_build(&info, 7, swap)) {
                jbm_info back;
                jbm_info_init(&back);
                if (jbm_swap_from_memory(&back, swap.data(), swap.size(), 7, info.transparent_index) != 0)
                    __builtin_trap();  // a cache just built must read back
                jbm_info_free(&back);
            }
        }
    }
    jbm_info_free(&info);
    return 0;
}
