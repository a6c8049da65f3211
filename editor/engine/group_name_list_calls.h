#pragma once
// The engine calls that give the names and disabled flags of a whole list of groups, and the whole
// group list with fathers, names and flags: a tree that shows every group of a large world
// otherwise asks for each, group by group.
#include <cstddef>
#include <string_view>
#include <vector>

#include "braxel_calls.h"
#include "support/large_table_allocator.h"

namespace braxel::engine {

// The names and flags of a list of groups, entry for entry. Kept between calls: its room is
// asked for again only when the names grow.
struct GroupNames {
    std::vector<char> bytes;  // the names one after another, each ended by a NUL (room: its size)
    std::vector<int> starts, disabled;
    std::size_t used = 0;     // the bytes the names of the last call take
    std::size_t size() const { return starts.size(); }
    // Entry i's name, whole, as the engine keeps it.
    std::string_view name(std::size_t i) const {
        const std::size_t end = i + 1 < starts.size() ? static_cast<std::size_t>(starts[i + 1]) : used;
        return {bytes.data() + starts[i], end - static_cast<std::size_t>(starts[i]) - 1};
    }
};

// The stored name and the disabled flag of every listed group, as group_name and group_is_disabled
// give each, into `out`: the count, or -1 (`out` then empty) when an entry is not a live group or
// the list is too long for one call.
int groups_names_and_flags(const std::vector<handle> &groups, GroupNames &out);

// The world's group list as a tree shows it, entry for entry in the list's order. Kept between
// calls: its room is asked for again only when the list or its names grow.
struct GroupTreeList {
    std::vector<handle> groups;
    // The entry of each group's father (-1: under the world).
    std::vector<int> fathers;
    std::vector<int> starts;
    std::vector<unsigned char> disabled;
    // The names one after another, each ended by a NUL (room: its size); a tree's fill reads them
    // in its own order.
    LargeTable<char> bytes;
    std::size_t used = 0;  // the bytes the names of the last call take
    std::size_t size() const { return groups.size(); }
    // Entry i's name, whole, as the engine keeps it.
    std::string_view name(std::size_t i) const {
        const std::size_t end = i + 1 < starts.size() ? static_cast<std::size_t>(starts[i + 1]) : used;
        return {bytes.data() + starts[i], end - static_cast<std::size_t>(starts[i]) - 1};
    }
};

// Every group of the world's list with its father's entry, its stored name and its disabled flag,
// as group_first / group_next, group_father, entity_name and group_is_disabled give them, in one
// engine call: the count, or -1 (`out` then empty) when the engine refuses.
int group_tree_list(GroupTreeList &out);

}  // namespace braxel::engine
