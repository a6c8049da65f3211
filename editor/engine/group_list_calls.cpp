/*
 * Passes whole lists of groups to the engine, one call per list, with the length checked by
 * list_count. Reading the world's list may take several rounds, since its length is known only
 * from the engine's answer; the other functions get the list from the caller and need one call at
 * most.
 */
#include "engine/group_list_calls.h"

#include <algorithm>

#include "engine/binding.h"
#include "engine/engine_facade.h"
#include "engine/list_count.h"

namespace braxel::engine {
using namespace vornix;

int groups_with_fathers(std::vector<handle> &groups, std::vector<handle> &fathers) {
    // Room for the list as long as it was last time, or more; asked again only when it grew.
    std::size_t room = std::max(groups.capacity(), fathers.capacity());
    // A result above the room is the length needed, not a failure. With room 100 and 130 groups,
    // the first round returns 130 and the second runs with room 130; empty vectors start with room
    // 0.
    for (;;) {
        groups.resize(room);
        fathers.resize(room);
        const int n = call([&] { return VORNIX_group_get_list_with_fathers(groups.data(), fathers.data(), list_count(room)); });
        if (n < 0) {
            groups.clear();
            fathers.clear();
            return n;
        }
        if (static_cast<std::size_t>(n) <= room) {
            groups.resize(static_cast<std::size_t>(n));
            fathers.resize(static_cast<std::size_t>(n));
            return n;
        }
        room = static_cast<std::size_t>(n);
    }
}

bool all_groups_alive(const handle *groups, std::size_t count) {
    const int n = list_count(count);
    if (n < 0) return false;
    // An empty list has no dead entry, so it passes without a call.
    if (n == 0) return true;
    static std::vector<int> alive;  // kept: the lists are long and asked for often
    alive.resize(count);
    // The result counts the live handles, so one dead entry among five gives 4 and the answer is
    // false.
    return call([&] { return VORNIX_group_is_group_list(groups, n, alive.data()); }) == n;
}

int groups_disable(const handle *groups, std::size_t count, int flag) {
    const int n = list_count(count);
    if (n < 0) return -1;
    return call([&] { return VORNIX_group_disable_list(groups, n, flag); });
}

int groups_reference_point_sum(const std::vector<handle> &groups, double sum[3]) {
    const int n = list_count(groups.size());
    if (n < 0) return -1;
    return call([&] { return VORNIX_group_get_rotate_reference_point_sum(groups.data(), n, sum); });
}

}  // namespace braxel::engine
