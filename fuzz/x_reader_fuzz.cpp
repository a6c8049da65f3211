// Any text as a .x mesh: refused, or read and turned into polygons that are freed again.
#include <cstddef>
#include <cstdint>

#include "life/engine_life.h"
#include "core/log/report.h"
#include "core/polygons/polygon.h"
#include "formats/imports/imports.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    report_switch = 0;
    engine_init_once();
    x_model model;
    if (engine_load_x_text(reinterpret_cast<const char *>(data), size, model, "fuzz.x") == 0) {
        polygon *list = nullptr;
        engine_convert_x_world_to_polygons(model, &list);
        polygon_list_free(list);
    }
    return 0;
}
