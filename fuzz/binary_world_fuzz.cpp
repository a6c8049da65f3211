// Any bytes as a binary world file: the first byte picks editor (odd) or viewer (even) mode, the rest
// is the file. Refused or read, the world it made is unloaded again.
#include <cstddef>
#include <cstdint>

#include "life/engine_life.h"
#include "life/world_binary.h"
#include "life/world_load.h"
#include "core/log/report.h"
#include "core/world/world_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1) return 0;
    report_switch = 0;
    engine_init_once();
    const bool editor = data[0] & 1;
    reset_world_block(editor ? 1 : 0, 5, 6, 5, 1);
    apply_load_flags((editor ? LOAD_EDITOR_MODE : 0) | LOAD_NO_BITMAPS);
    engine_read_world_binary_from_memory(data + 1, size - 1);
    engine_close_world(0);
    return 0;
}
