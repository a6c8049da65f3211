// The names and disabled flags of a list of groups in one call. A tree that shows every group of a
// large world otherwise asks for each group's name and flag in two calls, each finding the record
// again and waiting for it and for its name; here the records and names of the entries ahead are
// fetched while the current one is read.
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

// How far ahead the records are fetched, and, half as far ahead, their names (read from the
// record, which has arrived by then).
constexpr int kAhead = 16;

// What the first pass keeps of each entry, so that the copy does not find the record again.
struct listed_name {
    const char *name;
    std::uint32_t length;
    int disabled;
};

// Kept from call to call: a large list is asked for at every fill of a tree.
std::vector<group *> &records_scratch() {
    static std::vector<group *> records;
    return records;
}
std::vector<listed_name> &names_scratch() {
    static std::vector<listed_name> names;
    return names;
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

    // First each name's length and the flag, to know whether they fit before anything is written.
    std::vector<listed_name> &listed = names_scratch();
    listed.resize(static_cast<std::size_t>(count));
    std::uint64_t bytes = 0;
    for (int i = 0; i < count; ++i) {
        if (i + kAhead < count) __builtin_prefetch(records[static_cast<std::size_t>(i + kAhead)]);
        if (i + kAhead / 2 < count) __builtin_prefetch(records[static_cast<std::size_t>(i + kAhead / 2)]->name);
        const group *g = records[static_cast<std::size_t>(i)];
        const char *name = g->name ? g->name : "";
        const std::size_t length = std::strlen(name);
        listed[static_cast<std::size_t>(i)] = {name, static_cast<std::uint32_t>(length), g->disabled};
        bytes += length + 1;
    }
    if (bytes > static_cast<std::uint64_t>(INT_MAX)) {
        reportf("%s: the names take more than %d bytes\n", export_name, INT_MAX);
        return -1;
    }
    if (bytes > static_cast<std::uint64_t>(capacity)) return static_cast<int>(bytes);

    int at = 0;
    for (int i = 0; i < count; ++i) {
        const listed_name &l = listed[static_cast<std::size_t>(i)];
        if (i + kAhead < count) __builtin_prefetch(listed[static_cast<std::size_t>(i + kAhead)].name);
        std::memcpy(names + at, l.name, l.length + 1);
        starts[i] = at;
        disabled[i] = l.disabled;
        at += static_cast<int>(l.length) + 1;
    }
    return at;
}

}  // namespace vornix_impl
