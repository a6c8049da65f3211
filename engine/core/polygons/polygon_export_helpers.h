#pragma once
// What the polygon and group exports share: the checked polygon and the test of scale factors.
#include <cmath>
#include <initializer_list>

#include "core/frame/checks.h"
#include "core/log/report.h"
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

}  // namespace vx_polygon_exports
