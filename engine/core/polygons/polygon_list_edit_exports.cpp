// The polygon exports an editor's commands and undo records call with whole lists: which entries
// still live, taking polygons out of their group and putting them back, and their centres. An undo
// of a large construction otherwise makes several calls per polygon, each finding its record again
// and checking its handle again; here the list is checked whole first (nothing changes when any
// entry is bad), then each record is worked on in list order.
#include <cstddef>
#include <vector>

#include "core/frame/checks.h"
#include "core/frame/handle_table.h"
#include "core/frame/list_arguments.h"
#include "core/groups/group.h"
#include "core/groups/group_index.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_export_helpers.h"
#include "vornix_impl_polygon.h"

namespace vornix_impl {

int VORNIX_polygon_is_polygon_list(const char *export_name, const vornix_handle polygons[], int count, int alive[]) {
    if (!list_count_given(export_name, count)) return -1;
    if (count == 0) return 0;
    if (!list_arrays_given(export_name, polygons, alive)) return -1;
    return mark_live_records<polygon>(polygons, count, alive);
}

int VORNIX_polygon_set_group_list(const char *export_name, const vornix_handle polygons[], int count,
                                  vornix_handle group_handle, int disabled) {
    if (!list_count_given(export_name, count)) return -1;
    if (count == 0) return 0;
    if (!list_arrays_given(export_name, {polygons})) return -1;
    if (disabled != 0 && disabled != 1) {
        reportf("%s: the disabled flag must be 0 or 1 (got %d)\n", export_name, disabled);
        return -1;
    }
    if (!check_handle(group_handle, export_name, VORNIX_KIND_GROUP)) return -1;
    const std::vector<void *> *checked = vx_polygon_exports::checked_polygons(export_name, polygons, count);
    if (!checked) return -1;
    const std::vector<void *> &records = *checked;
    group *into = lookup<group>(group_handle);
    int valid = 0;
    // One polygon after another, as the one-polygon calls would: its validity pass's lines come
    // out between the previous polygon's and the next one's.
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto *poly = static_cast<polygon *>(records[i]);
        polygon_set_group(poly, into);
        valid += polygon_is_valid(poly);
        poly->disabled = static_cast<std::uint8_t>(disabled);
    }
    return valid;
}

int VORNIX_polygon_get_center_list(const char *export_name, const vornix_handle polygons[], int count,
                                   double centers[]) {
    if (!list_count_given(export_name, count)) return -1;
    if (count == 0) return 0;
    if (!list_arrays_given(export_name, polygons, centers)) return -1;
    const std::vector<void *> *checked = vx_polygon_exports::checked_polygons(export_name, polygons, count);
    if (!checked) return -1;
    const std::vector<void *> &records = *checked;
    int with_points = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto *poly = static_cast<const polygon *>(records[i]);
        double *centre = centers + 3 * i;
        if (!vx_polygon_exports::mean_of_points(poly, centre)) continue;
        ++with_points;
        // A polygon of a dynamic object keeps its points in the object's space.
        if (poly->rare().owner) mul_vec_mat2(centre, poly->rare().owner->transformation);
    }
    return with_points;
}

}  // namespace vornix_impl
