/*
 * Fills two maps side by side, then looks a name up by its exact spelling before trying it without
 * case.
 */
#include "core/groups/groups_made_of_names.h"

#include "core/groups/group.h"

void groups_made_of_names::made(std::string_view name, group *g) {
    if (!g) return;
    as_written_.try_emplace(std::string(name), g);
    // After "Door" and then "door" this map keeps only the first: "DOOR" finds that one, "door"
    // its own above.
    without_case_.try_emplace(std::string(name), g);
}

group *groups_made_of_names::group_of(const char *name) const {
    if (!name) return nullptr;
    if (auto found = as_written_.find(name); found != as_written_.end()) return found->second;
    if (auto found = without_case_.find(std::string_view(name)); found != without_case_.end()) return found->second;
    return nullptr;
}

const char *groups_made_of_names::group_name_of(const char *name) const {
    const group *g = group_of(name);
    return g ? g->name : nullptr;
}
