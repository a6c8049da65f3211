// Any text as a triangle list: refused, or read into polygons that are freed again.
#include <cstddef>
#include <cstdint>

#include "life/engine_life.h"
#include "core/log/report.h"
#include "core/polygons/polygon.h"
#include "formats/imports/imports.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    report_switch = 0;
    engine_init_once();
    polygon *list = nullptr;
    engine_load_raw_text(reinterpret_cast<const char *>(data), size, &list);
    polygon_list_free(list);
    return 0;
}
