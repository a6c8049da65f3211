#pragma once
// The engine calls that take or give whole lists of groups: the hiding commands walk, flag and
// measure every group of a large world, one call per list instead of one per group. The plain
// calls are generated from the table of exports (braxel_calls.h).
#include <cstddef>
#include <vector>

#include "braxel_calls.h"

namespace braxel::engine {

// The world's group list in the order of group_first and group_next, each group's father beside it
// (0: directly under the world), into the two vectors (resized to fit): the number of groups.
int groups_with_fathers(std::vector<handle> &groups, std::vector<handle> &fathers);
// True when every handle of the list names a live group (0 does not), without any message: the
// lists below are then taken whole.
bool all_groups_alive(const handle *groups, std::size_t count);
// The disabled flag of every listed group, as group_disable of each: the count, or -1 (no flag
// changed) when an entry is not a live group or the list is too long for one call.
int groups_disable(const handle *groups, std::size_t count, int flag);
// The sum of the listed groups' rotate reference points, added one by one in the list's order
// from +0 (the same bits as reading each point and adding it), into `sum`: the count, or -1 (sum
// not written) when an entry is neither 0 nor a live group.
int groups_reference_point_sum(const std::vector<handle> &groups, double sum[3]);

}  // namespace braxel::engine
