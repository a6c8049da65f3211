/*
 * Makes, frees and converts single points, whose records come from one shared pool. A process-wide
 * counter moves when a point is freed or when other code reports written positions, so a reader
 * can compare counts instead of coordinates. Normals are kept as signed bytes and brightness as a
 * palette level, and both are translated here to and from doubles.
 */
#include "core/polygons/point.h"

#include <cmath>

#include "core/polygons/point_moves.h"
#include "core/records/pooled_record.h"
#include "core/log/report.h"
#include "core/math/vector.h"
#include "core/memory/alloc.h"
#include "core/world/world_state.h"
#include "core/colour/brightness.h"
#include "core/colour/shaded_palettes.h"

void point_get_values(const point *p, double *values) {
    for (int i = 0; i < POINT_COORDS; i++) values[i] = point_coord(p, i);
}

namespace {
record_pool &points_pool() { return pool_of<point>(); }
// Starts at 1, so that 0 (a caller's failure value) never reads as an unchanged count.
std::uint64_t position_changes = 1;
}  // namespace

void note_point_positions_changed() { ++position_changes; }

std::uint64_t point_position_change_count() { return position_changes; }

point *point_create(struct polygon *owner, const double *values) {
    point *p = new_pooled_record<point>(points_pool());
    if (!p) {
        reportf("point_create: no handle left for a new point\n");
        return nullptr;
    }
    // The values go in as stored: values[5] is a shading level, not the percentage that
    // point_set_brightness_percent takes.
    for (int i = 0; i < POINT_COORDS; i++) point_coord(p, i) = values[i];
    p->r = load_options.default_vertex_rgb[0];
    p->g = load_options.default_vertex_rgb[1];
    p->b = load_options.default_vertex_rgb[2];
    p->polygon = owner;
    return p;
}

void point_free(point *p) {
    if (!p) return;
    note_point_positions_changed();
    drop_pooled_record(points_pool(), p);
}

int point_set_normal(point *p, const double *direction) {
    double n[3] = {direction[0], direction[1], direction[2]};
    if (normalize_vector(n) != 0) return -1;
    // Adding 0.5 before floor rounds to the nearest step: 0.6 gives 76.7 and is stored as 76, -1
    // gives -126.5 and is stored as -127.
    for (int i = 0; i < 3; i++) p->normal[i] = static_cast<std::int8_t>(std::floor(127 * n[i] + 0.5));
    return 0;
}

int point_get_normal(point *p, double *out, const char *caller) {
    double n[3] = {double(p->normal[0]), double(p->normal[1]), double(p->normal[2])};
    if (normalize_vector(n) != 0) {
        reportf("%s: point has a bad normal. Recovering\n", caller);
        // The repair is stored, so the next read of this point succeeds with (0, 0, 1) and reports
        // nothing.
        p->normal[0] = 0;
        p->normal[1] = 0;
        p->normal[2] = 127;
        set_vec(out, 0, 0, 1);
        return -1;
    }
    copy_vec(out, n);
    return 0;
}

double point_get_brightness_percent(const point *p) {
    return convert_palette_index_to_light_intensity(p->brightness, normal_palette);
}

void point_set_brightness_percent(point *p, double percent) {
    p->brightness = convert_light_intensity_to_palette_index(percent, normal_palette);
}
