// Plain triangle lists: one triangle a line, nine reals (the three corners x y z).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/files/file_helpers.h"
#include "core/groups/group.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/text/append_format.h"
#include "core/colour/brightness.h"
#include "formats/imports/import_text.h"
#include "formats/imports/imports.h"

namespace {

bool blank_line(const char *p, const char *end) {
    for (; p < end; ++p)
        if (!import_text::blank(*p)) return false;
    return true;
}

// Nine reals at the start of the line [p, end). What follows them on the line (a bitmap name, a
// tenth number, as other programs write them) is not part of the triangle and is passed over.
bool nine_reals(const char *p, const char *end, double *v) {
    for (int k = 0; k < 9; ++k)
        if (!import_text::read_real(p, end, v[k])) return false;
    return true;
}

}  // namespace

int engine_load_raw_text(const char *text, std::size_t size, polygon **list) {
    const char *p = text, *end = text + size;
    const double level = convert_light_intensity_to_palette_index(100, 8);
    const double uv[3][2] = {{0, 0}, {0, 1}, {1, 1}};
    int triangles = 0;
    while (p < end) {
        const char *line_end = p;
        while (line_end < end && *line_end != '\n') ++line_end;
        const char *next = line_end < end ? line_end + 1 : end;
        if (blank_line(p, line_end)) {
            p = next;
            continue;
        }
        double v[9];
        if (!nine_reals(p, line_end, v)) {
            // The first line that is not a triangle ends the list; it is named so that a damaged
            // file does not pass silently.
            const std::string line(p, static_cast<std::size_t>(line_end - p) < 200 ? line_end - p : 200);
            reportf("engine_load_raw_file: reading stopped at a line without nine numbers: %s\n", line.c_str());
            break;
        }
        polygon *poly = init_poly();
        if (!poly) {
            reportf("engine_load_raw_file: init_poly failed\n");
            return -1;
        }
        for (int c = 0; c < 3; ++c) {
            const double values[POINT_COORDS] = {v[3 * c], v[3 * c + 1], v[3 * c + 2], uv[c][0], uv[c][1], level,
                                                 uv[c][0], uv[c][1]};
            polygon_add_point_to_head(poly, values);
        }
        if (finish_imported_triangle(poly, list, "engine_load_raw_file: failed to add polygon\n") != 0) return -1;
        ++triangles;
        p = next;
    }
    if (triangles == 0) {
        reportf("engine_load_raw_file: the file holds no triangle\n");
        return -1;
    }
    return 0;
}

int engine_load_raw_file(const char *path, polygon **list) {
    std::size_t size = 0;
    char *text = load_imported_file(path, &size, "engine_load_raw_file");
    if (!text) return -1;
    const int result = engine_load_raw_text(text, size, list);
    j_free(text);
    return result;
}

int engine_save_raw_format(const char *path, group *g) {
    const import_text::c_numbers numbers;
    std::string out;
    for (polygon *p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p)) {
        if (p->num_points < 3) {
            reportf("engine_save_raw_format: internal error, polygon doesnt have three points !!!\n");
            return -1;  // nothing written: the old file stays whole
        }
        const point *first = p->points;
        for (const point *a = first->next; a && a->next; a = a->next) {
            const point *b = a->next;
            // Written whole: six decimals of a large coordinate make a line of hundreds of characters.
            appendf(out, "%lf %lf %lf    %lf %lf %lf    %lf %lf %lf\r\n", first->x, first->y, first->z, a->x, a->y,
                    a->z, b->x, b->y, b->z);
        }
    }
    if (save_memory_to_file(path, out.data(), out.size()) != 0) {
        reportf("engine_save_raw_format: coudnt open file %.900s: %s\n", path ? path : "", std::strerror(errno));
        return -1;
    }
    return 0;
}
