/*
 * Counts through the world's group list, skipping groups outside the enabled parts of the saved
 * group, until it meets the wanted group.
 */
#include "core/groups/group_save_index.h"

#include "core/groups/group.h"
#include "core/world/world_state.h"

int bf_get_group_index(const group *g, const group *saved) {
    if (!g) return 0;
    int index = 0;
    for (const group *q = world_lists.groups; q; q = q->next) {
        if (group_is_groupA_included_in_enabled_parts_of_groupB(q, saved) != 1) continue;
        ++index;
        if (q == g) return index;
    }
    return 0;
}
