// Any text as a height grid: the first byte picks the layout ('g' an ESRI grid, 'a' points of four
// numbers, anything else points of three); a grid that reads is triangulated and freed again.
#include <cstddef>
#include <cstdint>

#include "life/engine_life.h"
#include "core/log/report.h"
#include "core/polygons/polygon.h"
#include "formats/imports/imports.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    report_switch = 0;
    engine_init_once();
    const char *text = reinterpret_cast<const char *>(data) + 1;
    point_grid grid;
    const int read = data[0] == 'g' ? create_point_array_from_xyz_text_grd(text, size - 1, grid)
                                    : create_point_array_from_xyz_text(text, size - 1, data[0] == 'a', grid);
    // Large grids are read but not triangulated: two polygons a cell would only measure memory.
    if (read == 0 && static_cast<long long>(grid.rows) * grid.columns <= 4096) {
        polygon *list = nullptr;
        engine_triangulate_point_grid(grid, &list);
        polygon_list_free(list);
    }
    return 0;
}
