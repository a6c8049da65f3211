#pragma once
// What the polygon and group exports share: the checked polygon, the test of scale factors and the
// centre of a polygon's points.
#include <cmath>
#include <initializer_list>

#include "core/frame/checks.h"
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
