// What every importer does alike: reading its file, and finishing and listing the polygons it built.
#include <cstdio>
#include <string>

#include "core/files/file_helpers.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_log.h"
#include "core/polygons/polygon_spanning_plane.h"
#include "formats/imports/imports.h"

char *load_imported_file(const char *path, std::size_t *size, const char *caller) {
    char *text = nullptr;
    if (load_file_to_memory(path, &text, size) == 0) return text;
    const std::string line = std::string(caller) + ": cant load file \n" + (path ? path : "") + "\n";
    write_engine_log_text(line.c_str());
    return nullptr;
}

namespace {

// Removes the points that add nothing to the outline (a repeat, a corner on a straight edge), with
// a warning and the points in the log.
void remove_redundant_points(polygon *poly) {
    reportf("set_derived_values: Warning, polygon has redandent points\n");
    log_polygon_points(poly);
    remove_polys_redandent_points(poly, 1e-10);
}

}  // namespace

int calculate_imported_polygon_plane(polygon *poly) {
    if (calculate_poly_plane_quietly(poly) == 0) return 0;
    // The coordinate check fits the coordinates over the first three corners too, and a repeat
    // among them fails the fit whatever the plane: it goes before the check.
    double spanned[4];
    if (polygon_plane_of_spanning_corners(poly, spanned) == 0) {
        remove_redundant_points(poly);
        if (calculate_poly_plane_quietly(poly) == 0) return 0;
    }
    poly->disabled = 1;  // a flat face stays, unseen
    return -1;
}

void set_derived_values(polygon *poly) {
    polygon_make_coplanner(poly, 0.001);
    if (does_poly_has_redandent_points(poly, 1e-10, nullptr) == 1) remove_redundant_points(poly);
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
