// The polygon exports that work on whole lists of polygons. A caller that walks the points of a
// large selection otherwise pays two calls per point (the first point, then each next one), each
// finding its record again; here the list is checked whole first (nothing is written when any
// entry is bad), measured from the point counts the records keep, then walked once.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/frame/checks.h"
#include "core/frame/handle_table.h"
#include "core/frame/list_arguments.h"
#include "core/log/report.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_export_helpers.h"
#include "vornix_impl_polygon.h"

namespace vornix_impl {

int VORNIX_polygon_get_point_list(const char *export_name, const vornix_handle polygons[], int count,
                                  int point_counts[], vornix_handle points[], int capacity) {
    if (!list_count_given(export_name, count) || !list_count_given(export_name, capacity, "capacity")) return -1;
    if (count == 0) return 0;
    // Without room (the caller asking for the number alone) the points array is not read.
    const void *points_read = capacity > 0 ? static_cast<const void *>(points) : polygons;
    if (!list_arrays_given(export_name, {polygons, point_counts, points_read})) return -1;

    const std::vector<void *> *checked = vx_polygon_exports::checked_polygons(export_name, polygons, count);
    if (!checked) return -1;
    const std::vector<void *> &records = *checked;
    const auto size = static_cast<std::size_t>(count);

    // The count and the first point of each polygon.
    static std::vector<const point *> firsts;
    firsts.resize(size);
    std::int64_t total = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const auto *poly = static_cast<const polygon *>(records[i]);
        total += poly->num_points;
        firsts[i] = poly->points;
    }
    if (total > INT_MAX) {
        reportf("%s: the polygons hold more points than one list can give\n", export_name);
        return -1;
    }
    if (total > capacity) return static_cast<int>(total);

    // The walk keeps within the room the counts asked for, whatever a list holds.
    std::size_t at = 0;
    const auto room = static_cast<std::size_t>(total);
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t first = at;
        for (const point *p = firsts[i]; p && at < room; p = p->next) points[at++] = p->handle;
        point_counts[i] = static_cast<int>(at - first);
    }
    return static_cast<int>(total);
}

}  // namespace vornix_impl
