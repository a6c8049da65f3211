// What every importer does alike: reading its file, and finishing and listing the polygons it built.
#include <cstdio>
#include <string>

#include "core/files/file_helpers.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_log.h"
#include "formats/imports/imports.h"

char *load_imported_file(const char *path, std::size_t *size, const char *caller) {
    char *text = nullptr;
    if (load_file_to_memory(path, &text, size) == 0) return text;
    const std::string line = std::string(caller) + ": cant load file \n" + (path ? path : "") + "\n";
    write_engine_log_text(line.c_str());
    return nullptr;
}

void set_derived_values(polygon *poly) {
    polygon_make_coplanner(poly, 0.001);
    if (does_poly_has_redandent_points(poly, 1e-10, nullptr) == 1) {
        reportf("set_derived_values: Warning, polygon has redandent points\n");
        log_polygon_points(poly);
        remove_polys_redandent_points(poly, 1e-10);
    }
    if (poly->num_points >= 3 && is_poly_convex(poly) == 0) {
        reportf("set_derived_values: Warning, polygon is not convex\n");
        log_polygon_points(poly);
    }
    polygon_calculate_bounding_box(poly, 1);
    polygon_calculate_brightness(poly);
}

int push_imported_polygon(polygon *poly, polygon **list, const char *failure) {
    if (polygon_add_to_list(list, poly) == 0) return 0;
    reportf("%s", failure);
    free_polygon(poly);
    return -1;
}

int finish_imported_triangle(polygon *poly, polygon **list, const char *failure) {
    // A triangle without area stays, disabled: the list keeps one polygon per triangle read.
    if (calculate_poly_plane_quietly(poly) != 0) poly->disabled = 1;
    polygon_calculate_bounding_box(poly, 1);
    polygon_calculate_brightness(poly);
    return push_imported_polygon(poly, list, failure);
}
