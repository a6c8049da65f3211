// Any text as a world file, read in editor mode without bitmaps: refused or read, and the world it
// made is digested and unloaded again.
#include <cstddef>
#include <cstdint>

#include "life/engine_life.h"
#include "life/world_load.h"
#include "core/log/report.h"
#include "core/world/world_state.h"
#include "formats/wld/wld_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    report_switch = 0;
    engine_init_once();
    reset_world_block(1, 5, 6, 5, 1);
    apply_load_flags(LOAD_EDITOR_MODE | LOAD_NO_BITMAPS);
    if (engine_read_world_text_wld_format(reinterpret_cast<const char *>(data), size) == 0)
        engine_digest_worlds(nullptr, world_lists.modules, 1);
    engine_close_world(0);
    return 0;
}
