// Membership in the group tree and the father links that shape it.
#include "core/groups/group.h"
#include "core/groups/group_index.h"

int group_is_groupA_included_in_enabled_parts_of_groupB(const group *a, const group *b) {
    for (const group *g = a; g; g = g->father) {
        if (group_disabled(g)) return 0;
        if (g == b) return 1;
    }
    return b == nullptr;
}

int group_is_groupA_included_in_groupB(const group *a, const group *b) {
    if (!b) return 1;
    for (const group *g = a; g; g = g->father)
        if (g == b) return 1;
    return 0;
}

int group_count_included_groups(const group *first, const group *b) {
    int count = b ? 0 : 1;
    for (const group *g = first; g; g = g->next)
        if (group_is_groupA_included_in_enabled_parts_of_groupB(g, b)) ++count;
    return count;
}

int group_set_father(group *g, group *father) {
    if (!g) return -1;
    // The walk up from the new father meets the group itself exactly when the father lies below
    // it: such a link would make the chain endless, so it is refused and nothing changes.
    for (const group *up = father; up; up = up->father)
        if (up == g) return -1;
    group_set_father_of_new_group(g, father);
    return 0;
}

void group_set_father_of_new_group(group *g, group *father) {
    if (g->father != father) group_membership_changed();
    g->father = father;
}
