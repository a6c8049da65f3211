// The names and disabled flags of a list of groups in one call. A tree that shows every group of a
// large world otherwise asks for each group's name and flag in two calls, each finding the record
// again; here the list is found in one pass of the handle table and then read in order.
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/frame/checks.h"
#include "core/frame/handle_table.h"
#include "core/frame/list_arguments.h"
#include "core/groups/group.h"
#include "core/log/report.h"
#include "vornix_impl_group.h"

namespace {

// The names, starts and flags of the last list, gathered before they are handed out whole: the
// names are read from the records once, and a list whose names do not fit leaves the caller's
// buffers as they were. Kept from call to call, as are the records: a large list is asked for at
// every fill of a tree.
struct gathered_names {
    std::vector<char> names;
    std::vector<int> starts, disabled;
};
gathered_names &gathered() {
    static gathered_names g;
    return g;
}
std::vector<group *> &records_scratch() {
    static std::vector<group *> records;
    return records;
}

// The records of the listed groups, entry for entry, or false after the report of the first
// entry that names no group (0 included: it names the world, not a group record).
bool find_groups(const char *export_name, const vornix_handle groups[], int count, std::vector<group *> &out) {
    out.resize(static_cast<std::size_t>(count));
    const int found = handle_table::find_list(groups, count, kind_of_record<group>, reinterpret_cast<void **>(out.data()));
    if (found == count) return true;
    check_handle(groups[found], export_name, VORNIX_KIND_GROUP);
    reportf("%s: entry %d of the list is not a group; nothing was done\n", export_name, found);
    return false;
}

}  // namespace

namespace vornix_impl {

int VORNIX_group_get_name_list(const char *export_name, const vornix_handle groups[], int count, char names[],
                               int capacity, int starts[], int disabled[]) {
    if (!list_count_given(export_name, count)) return -1;
    if (!list_count_given(export_name, capacity, "capacity")) return -1;
    if (count == 0) return 0;
    if (!list_arrays_given(export_name, groups, groups)) return -1;
    if (capacity > 0 && !list_arrays_given(export_name, {names, starts, disabled})) return -1;
    std::vector<group *> &records = records_scratch();
    if (!find_groups(export_name, groups, count, records)) return -1;

    gathered_names &out = gathered();
    out.names.clear();
    out.starts.resize(static_cast<std::size_t>(count));
    out.disabled.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const group *g = records[static_cast<std::size_t>(i)];
        const char *name = g->name ? g->name : "";
        const std::size_t at = out.names.size();
        if (at > static_cast<std::size_t>(INT_MAX)) break;  // too long already: refused below
        out.starts[static_cast<std::size_t>(i)] = static_cast<int>(at);
        out.disabled[static_cast<std::size_t>(i)] = group_disabled(g);
        out.names.insert(out.names.end(), name, name + std::strlen(name) + 1);
    }
    if (out.names.size() > static_cast<std::size_t>(INT_MAX)) {
        reportf("%s: the names take more than %d bytes\n", export_name, INT_MAX);
        return -1;
    }
    const int bytes = static_cast<int>(out.names.size());
    if (bytes > capacity) return bytes;
    std::memcpy(names, out.names.data(), out.names.size());
    std::memcpy(starts, out.starts.data(), static_cast<std::size_t>(count) * sizeof(int));
    std::memcpy(disabled, out.disabled.data(), static_cast<std::size_t>(count) * sizeof(int));
    return bytes;
}

}  // namespace vornix_impl
