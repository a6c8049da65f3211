// Taking groups out of the tree: extraction and deletion.
#include <unordered_set>

#include "core/groups/group.h"
#include "core/groups/group_index.h"
#include "core/log/report.h"
#include "core/polygons/polygon.h"
#include "core/bsp/walk.h"
#include "core/world/world_state.h"

group *group_extract(group **list, group *g) {
    group **link = list;
    while (link && *link && *link != g) link = &(*link)->next;
    if (!g || !link || !*link) {
        reportf("group_extract: Internal error\n");
        return nullptr;
    }
    *link = g->next;
    g->next = nullptr;
    group_membership_changed();
    // Every polygon, not only the world walk's: objects' polygons, layers and polygons in no list
    // may be members too.
    for_every_polygon([g](polygon *p) {
        if (p->group == g) p->group = g->father;
    });
    for (group *other = *list; other; other = other->next)
        if (other->father == g) other->father = g->father;
    return g;
}

int group_delete(group **list, group *g) {
    if (!list) return -1;
    if (!g) return group_list_free(list);
    if (group_extract(list, g) != g) {
        reportf("group_delete: internal error\n");
        return -1;
    }
    group_free_record(g);
    return 0;
}

int group_list_free(group **list) {
    if (!list) return -1;
    // The same end as deleting the groups one by one, in one walk over the world's polygons
    // instead of one walk per group: each polygon moves up to its first ancestor outside the list.
    std::unordered_set<const group *> leaving;
    for (const group *g = *list; g; g = g->next) leaving.insert(g);
    group_membership_changed();
    auto first_staying = [&leaving](group *g) {
        while (g && leaving.count(g)) g = g->father;
        return g;
    };
    for_every_polygon([&first_staying](polygon *p) {
        if (p->group) p->group = first_staying(p->group);
    });
    for (group *g = world_lists.groups; g; g = g->next)
        if (!leaving.count(g)) g->father = first_staying(g->father);
    while (group *g = *list) {
        *list = g->next;
        group_free_record(g);
    }
    return 0;
}
