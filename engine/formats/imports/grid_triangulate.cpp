// A point grid becomes a surface of triangles, two a cell, centred on the grid's middle, with the
// bitmap stretched once over the whole grid.
#include "core/files/file_helpers.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/text/jstring.h"
#include "core/colour/brightness.h"
#include "formats/imports/imports.h"

// Turns a point grid into triangles on a polygon list. engine_load_xyz_file loads the text, lets
// the extension choose the point reader, frees the text and hands the filled grid to
// engine_triangulate_point_grid, which shifts x and y in place and then walks the cells. A grid of
// 3 columns and 3 rows gives 8 triangles. On a failure midway the triangles already pushed stay on
// the caller's list.
int engine_triangulate_point_grid(point_grid &grid, polygon **list) {
    const int columns = grid.columns, rows = grid.rows;
    if (columns < 2 || rows < 2) {
        reportf("engine_load_xyz_file: the grid needs two rows and two columns at least\n");
        return -1;
    }
    auto at = [&](int r, int c) { return &grid.xyz[(static_cast<std::size_t>(r) * columns + c) * 3]; };
    const double mid_x = (at(0, 0)[0] + at(0, columns - 1)[0]) / 2;
    const double mid_y = (at(0, 0)[1] + at(rows - 1, 0)[1]) / 2;
    for (std::size_t i = 0; i < grid.xyz.size(); i += 3) {
        grid.xyz[i] -= mid_x;
        grid.xyz[i + 1] -= mid_y;
    }
    // Read again after the shift, so that x0 and dx fit the moved points: x from 10 to 30 has
    // become -10 to 10, and a point at 0 gets U = (0 + 10) / 20 = 0.5.
    const double x0 = at(0, 0)[0], dx = at(0, columns - 1)[0] - x0;
    const double y0 = at(0, 0)[1], dy = at(rows - 1, 0)[1] - y0;
    const double level = convert_light_intensity_to_palette_index(100, 8);
    auto values = [&](const double *q, double v2, double *out) {
        out[COORD_X] = q[0];
        out[COORD_Y] = q[1];
        out[COORD_Z] = q[2];
        out[COORD_U] = dx != 0 ? (q[0] - x0) / dx : 0;
        out[COORD_V] = dy != 0 ? (q[1] - y0) / dy : 0;
        out[COORD_BRIGHTNESS] = level;
        out[COORD_U2] = out[COORD_U];
        out[COORD_V2] = v2;
    };
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j + 1 < columns; ++j) {
            const double *A = at(i, j), *B = at(i + 1, j), *C = at(i + 1, j + 1), *D = at(i, j + 1);
            const double *corners[2][3] = {{A, C, B}, {A, D, C}};
            // The second V follows the corner's row, 0 on row i (A, D) and 1 on row i + 1 (B, C),
            // so this table must keep the order of `corners`.
            const double v2[2][3] = {{0, 1, 1}, {0, 0, 1}};
            for (int t = 0; t < 2; ++t) {
                polygon *poly = init_poly();
                if (!poly) {
                    reportf("engine_load_xyz_file: init_poly failed\n");
                    return -1;
                }
                for (int k = 0; k < 3; ++k) {
                    double v[POINT_COORDS];
                    values(corners[t][k], v2[t][k], v);
                    polygon_add_point_to_head(poly, v);
                }
                // On failure the polygon has already been freed, so it must not be touched again
                // here.
                if (finish_imported_triangle(poly, list, "engine_load_xyz_file: failed to add polygon\n") != 0)
                    return -1;
            }
        }
    return 0;
}

int engine_load_xyz_file(const char *path, polygon **list) {
    std::size_t size = 0;
    char *text = load_imported_file(path, &size, "create_point_array_from_xyz_file");
    if (!text) return -1;
    char extension[256];
    // Without an extension the empty text leads to the reader of three numbers a point.
    if (str_get_extension(extension, sizeof extension, path) != 0) extension[0] = '\0';
    point_grid grid;
    const int read = jstricmp(extension, "grd") == 0
                         ? create_point_array_from_xyz_text_grd(text, size, grid)
                         : create_point_array_from_xyz_text(text, size, jstricmp(extension, "asc") == 0, grid);
    j_free(text);
    if (read != 0) return -1;
    return engine_triangulate_point_grid(grid, list);
}
