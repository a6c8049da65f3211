// The world's group list with each group's father, name and disabled flag, in one walk. A tree
// that shows every group of a large world otherwise walks the list for the groups and fathers and
// then finds every record again for its name and flag: each record is read twice, and found once
// through the handle table. Each father comes as its entry in the list, which the engine finds by
// the id's slot in a small dense table; a caller given handles would need a table of its own,
// larger and scattered.
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/frame/handle_table.h"
#include "core/frame/list_arguments.h"
#include "core/groups/group.h"
#include "core/log/report.h"
#include "core/world/world_state.h"
#include "vornix_impl_group.h"

namespace {

// The last walk, gathered before it is handed out whole: a list that does not fit leaves the
// caller's arrays as they were. Kept from call to call, as a large list is asked for at every fill
// of a tree.
struct gathered_tree_list {
    std::vector<vornix_handle> groups, father_ids;
    std::vector<int> starts;
    // Each id slot's entry in the list as last walked (checked against the list: a slot not
    // walked this time may hold an older entry).
    std::vector<int> entry_of_slot;
    std::vector<unsigned char> disabled;
    std::vector<char> names;
};
gathered_tree_list &gathered() {
    static gathered_tree_list g;
    return g;
}

// Walks the list into `out` (the fathers are found as they are handed out). False when the
// names take more than INT_MAX bytes.
bool gather(gathered_tree_list &out) {
    out.groups.clear();
    out.father_ids.clear();
    out.disabled.clear();
    out.starts.clear();
    out.names.clear();
    std::size_t n = 0;
    for (const group *g = world_lists.groups; g; g = g->next, ++n) {
        out.groups.push_back(g->handle);
        out.father_ids.push_back(g->father.handle);
        const std::uint32_t slot = handle_table::slot_of(g->handle);
        if (slot >= out.entry_of_slot.size()) out.entry_of_slot.resize(slot + 1 + slot / 2, -1);
        out.entry_of_slot[slot] = static_cast<int>(n);
        out.disabled.push_back(group_disabled(g));
        const char *name = g->name ? g->name : "";
        out.starts.push_back(static_cast<int>(out.names.size()));
        out.names.insert(out.names.end(), name, name + std::strlen(name) + 1);
        if (out.names.size() > static_cast<std::size_t>(INT_MAX)) return false;
    }
    return true;
}

// Each walked group's father as its entry in the walk (-1: none, or a father the walk did not
// meet), straight into the caller's array: a copy kept here would be one more pass over a list
// as long as the world's.
void find_fathers(const gathered_tree_list &out, int fathers[]) {
    const std::size_t n = out.groups.size();
    for (std::size_t i = 0; i < n; ++i) {
        const vornix_handle father = out.father_ids[i];
        int at = -1;
        if (father) {
            const std::uint32_t slot = handle_table::slot_of(father);
            if (slot < out.entry_of_slot.size()) at = out.entry_of_slot[slot];
            if (at >= 0 && (static_cast<std::size_t>(at) >= n || out.groups[static_cast<std::size_t>(at)] != father)) at = -1;
        }
        fathers[i] = at;
    }
}

}  // namespace

namespace vornix_impl {

int VORNIX_group_get_tree_list(const char *export_name, vornix_handle groups[], int fathers[], int starts[],
                               unsigned char disabled[], int capacity, char names[], int names_capacity,
                               int *name_bytes) {
    if (!list_count_given(export_name, capacity, "capacity")) return -1;
    if (!list_count_given(export_name, names_capacity, "names capacity")) return -1;
    if (!list_arrays_given(export_name, name_bytes, name_bytes)) return -1;
    if (capacity > 0 && !list_arrays_given(export_name, {groups, fathers, starts, disabled})) return -1;
    if (names_capacity > 0 && !list_arrays_given(export_name, names, names)) return -1;
    gathered_tree_list &out = gathered();
    if (!gather(out)) {
        reportf("%s: the names take more than %d bytes\n", export_name, INT_MAX);
        return -1;
    }
    const std::size_t count = out.groups.size();
    if (count > static_cast<std::size_t>(INT_MAX)) return -1;  // not reached: a list of ids
    *name_bytes = static_cast<int>(out.names.size());
    if (count > static_cast<std::size_t>(capacity) || out.names.size() > static_cast<std::size_t>(names_capacity))
        return static_cast<int>(count);
    if (count > 0) {
        std::memcpy(groups, out.groups.data(), count * sizeof(vornix_handle));
        find_fathers(out, fathers);
        std::memcpy(starts, out.starts.data(), count * sizeof(int));
        std::memcpy(disabled, out.disabled.data(), count);
        std::memcpy(names, out.names.data(), out.names.size());
    }
    return static_cast<int>(count);
}

}  // namespace vornix_impl
