// The sum of the points a list of groups turns about, in one call. The centre of a large selection
// is the mean of its groups' points: read as a list, the points would be written out three doubles
// a group only for the caller to read them back and add them up.
#include "core/frame/list_arguments.h"
#include "core/groups/group.h"
#include "core/groups/group_list_check.h"
#include "core/world/world_state.h"
#include "vornix_impl_group.h"

namespace vornix_impl {

int VORNIX_group_get_rotate_reference_point_sum(const char *export_name, const vornix_handle groups[], int count,
                                                double sum[]) {
    if (!list_count_given(export_name, count)) return -1;
    if (count == 0) return 0;
    if (!list_arrays_given(export_name, groups, sum)) return -1;
    if (!checked_groups(export_name, groups, count, true)) return -1;
    // Entry by entry from +0, each coordinate on its own: the caller adding the points of the
    // list one by one in its order gets these very bits.
    double x = 0, y = 0, z = 0;
    for (int i = 0; i < count; ++i) {
        const double *p = groups[i] ? group_reference_point_of_id(groups[i]) : world_lists.world_centre;
        x += p[0];
        y += p[1];
        z += p[2];
    }
    sum[0] = x;
    sum[1] = y;
    sum[2] = z;
    return count;
}

}  // namespace vornix_impl
