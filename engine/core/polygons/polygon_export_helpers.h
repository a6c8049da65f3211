#pragma once
// What the polygon and group exports share: the checked polygon and list of polygons, the test of
// scale factors and the centre of a polygon's points.
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "core/frame/checks.h"
#include "core/frame/handle_table.h"
#include "core/log/report.h"
#include "core/math/vector.h"
#include "core/polygons/polygon.h"

namespace vx_polygon_exports {

// The polygon behind a handle, or NULL after the check's log line and box (or a NULL-array report).
inline polygon *checked_polygon(vornix_handle handle, const char *export_name,
                                std::initializer_list<const void *> arrays = {}) {
    polygon *poly = checked_record<polygon>(handle, export_name);
    if (!poly) return nullptr;
    for (const void *array : arrays) {
        if (!array) {
            reportf("%s: NULL argument\n", export_name);
            return nullptr;
        }
    }
    return poly;
}

// The records behind a list of polygons, in its order, or NULL after the report of the first bad
// entry (the polygon check's log line and box, then the entry's number). The list exports call it
// before they touch anything, so a bad entry anywhere leaves everything as it was.
inline const std::vector<void *> *checked_polygons(const char *export_name, const vornix_handle polygons[],
                                                   int count) {
    static std::vector<void *> records;  // kept: the lists are long and given often
    records.resize(static_cast<std::size_t>(count));
    const int found = handle_table::find_list(polygons, count, kind_of_record<polygon>, records.data());
    if (found < count) {
        check_handle(polygons[found], export_name, kind_of_record<polygon>);
        reportf("%s: entry %d of the list is not a polygon; nothing was done\n", export_name, found);
        return nullptr;
    }
    return &records;
}

// False (after one report) for a factor that is 0, NaN or infinite: a zero factor collapses the
// geometry onto a plane, a line or a point, and nothing can scale it back.
inline bool usable_scale(const char *export_name, double x, double y, double z) {
    for (double factor : {x, y, z}) {
        if (factor == 0 || !std::isfinite(factor)) {
            reportf("%s: the scale factors must be finite and not 0\n", export_name);
            return false;
        }
    }
    return true;
}

// The mean of the polygon's points into `centre`, in the space its points are kept in (a polygon of
// a dynamic object: the object's): false, with (0, 0, 0) written, for a polygon without points. The
// one-polygon centre and the list of centres share it, so both give the same bits.
inline bool mean_of_points(const polygon *poly, double centre[3]) {
    set_vec(centre, 0, 0, 0);
    if (poly->num_points == 0) return false;
    for (const point *p = poly->points; p; p = p->next) {
        const double at[3] = {p->x, p->y, p->z};
        add_vec(centre, at);
    }
    mul_vec_scalar(centre, centre, 1.0 / poly->num_points);
    return true;
}

}  // namespace vx_polygon_exports
