/*
 * Reads the engine's group list into two parallel arrays, emptied first, so entry i of each
 * describes the same group.
 */
#include "groups/group_children.h"

#include "braxel_calls.h"

namespace braxel {

void walk_groups_one_by_one(std::vector<std::uint32_t> &handles, std::vector<std::uint32_t> &fathers) {
    handles.clear();
    fathers.clear();
    for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) {
        handles.push_back(g);
        fathers.push_back(engine::group_father(g));
    }
}

}  // namespace braxel
