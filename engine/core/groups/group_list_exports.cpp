// The group exports that take or give whole lists of groups in one call. A caller that hides or
// shows every group of a large world otherwise pays a call per group for each step of the walk,
// for each father, for each flag and for each reference point. A list is checked whole before
// anything changes or is written.
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/frame/checks.h"
#include "core/frame/handle_table.h"
#include "core/frame/list_arguments.h"
#include "core/groups/group.h"
#include "core/groups/group_index.h"
#include "core/log/report.h"
#include "core/math/vector.h"
#include "core/world/world_state.h"
#include "vornix_impl_group.h"

namespace {

// The records of a list are far apart in memory on a large world: each loop fetches the record
// this many entries ahead while it works on the current one.
constexpr int kAhead = 16;

// The records of the listed groups, entry for entry (nullptr for 0 where the world is allowed),
// or false after the report of the first entry that names no group.
bool checked_groups(const char *export_name, const vornix_handle groups[], int count, bool world_allowed,
                    std::vector<group *> &out) {
    out.resize(static_cast<std::size_t>(count));
    int found = 0;
    while (found < count) {
        found += handle_table::find_list(groups + found, count - found, kind_of_record<group>,
                                         reinterpret_cast<void **>(out.data() + found));
        if (found == count || !world_allowed || groups[found] != 0) break;
        out[static_cast<std::size_t>(found++)] = nullptr;
    }
    if (found == count) return true;
    check_handle(groups[found], export_name, VORNIX_KIND_GROUP);
    reportf("%s: entry %d of the list is not a group; nothing was done\n", export_name, found);
    return false;
}

// How far ahead of the group walk the records of the last walk are fetched.
constexpr std::size_t kWalkAhead = 24;

// The records the last walk of the group list met, in its order.
std::vector<const group *> &last_walk() {
    static std::vector<const group *> records;
    return records;
}

// Kept from call to call: a large list is checked again at each command.
std::vector<group *> &scratch() {
    static std::vector<group *> records;
    return records;
}

// With VX_CHECK_GROUP_INDEX set (the test suites set it), each question for the change count
// compares the list with the one seen at the last question: a list that changed under an unmoved
// count means a change that was not reported, and stops the process.
void check_unchanged_list(std::uint64_t count) {
    static const bool on = std::getenv("VX_CHECK_GROUP_INDEX") != nullptr;
    if (!on) return;
    static std::uint64_t seen_count = 0;
    static std::vector<std::pair<vornix_handle, vornix_handle>> seen;
    std::vector<std::pair<vornix_handle, vornix_handle>> now;
    for (const group *g = world_lists.groups; g; g = g->next) now.emplace_back(g->handle, g->father.handle);
    if (count == seen_count && now != seen) {
        std::fprintf(stderr, "group list change count: the list changed (%zu groups, %zu before) but the count stayed %llu\n",
                     now.size(), seen.size(), static_cast<unsigned long long>(count));
        std::abort();
    }
    seen_count = count;
    seen.swap(now);
}

}  // namespace

namespace vornix_impl {

std::uint64_t VORNIX_group_get_list_change_count(const char *) {
    const std::uint64_t count = group_list_change_count();
    check_unchanged_list(count);
    return count;
}

int VORNIX_group_get_list_with_fathers(const char *export_name, vornix_handle groups[], vornix_handle fathers[],
                                       int capacity) {
    if (!list_count_given(export_name, capacity, "capacity")) return -1;
    if (capacity > 0 && !list_arrays_given(export_name, groups, fathers)) return -1;
    // Each step of the list waits for the record before it, and on a large world each record is
    // out of the cache. The records the last walk met, in its order, are fetched ahead of the
    // walk: where the list is as it was, each record is in the cache when the walk reaches it.
    // The kept addresses are hints only: the walk follows the list itself, and a record freed
    // since is only ever fetched, never read.
    std::vector<const group *> &met = last_walk();
    std::size_t n = 0;
    for (const group *g = world_lists.groups; g; g = g->next, ++n) {
        if (n + kWalkAhead < met.size()) __builtin_prefetch(met[n + kWalkAhead]);
        if (n < met.size()) met[n] = g;
        else met.push_back(g);
        if (n < static_cast<std::size_t>(capacity)) {
            groups[n] = g->handle;
            fathers[n] = g->father.handle;
        }
    }
    met.resize(n);
    return static_cast<int>(n);
}

int VORNIX_group_is_group_list(const char *export_name, const vornix_handle groups[], int count, int alive[]) {
    if (!list_count_given(export_name, count)) return -1;
    if (count == 0) return 0;
    if (!list_arrays_given(export_name, groups, alive)) return -1;
    return mark_live_records<group>(groups, count, alive);
}

int VORNIX_group_disable_list(const char *export_name, const vornix_handle groups[], int count, int flag) {
    if (!list_count_given(export_name, count)) return -1;
    if (count == 0) return 0;
    if (!list_arrays_given(export_name, groups, groups)) return -1;
    std::vector<group *> &records = scratch();
    if (!checked_groups(export_name, groups, count, false, records)) return -1;
    // The flags lie apart from the records, by id: no record is fetched.
    for (int i = 0; i < count; ++i) group_disabled_of_id(groups[i]) = static_cast<std::uint8_t>(flag);
    // Once for the list: nothing reads the membership between two flags of one call.
    group_membership_flag_changed();
    return count;
}

int VORNIX_group_get_rotate_reference_point_list(const char *export_name, const vornix_handle groups[], int count,
                                                 double xyz[]) {
    if (!list_count_given(export_name, count)) return -1;
    if (count == 0) return 0;
    if (!list_arrays_given(export_name, groups, xyz)) return -1;
    std::vector<group *> &records = scratch();
    if (!checked_groups(export_name, groups, count, true, records)) return -1;
    for (int i = 0; i < count; ++i) {
        if (i + kAhead < count && records[static_cast<std::size_t>(i + kAhead)])
            __builtin_prefetch(records[static_cast<std::size_t>(i + kAhead)]->rotate_reference_point);
        const group *g = records[static_cast<std::size_t>(i)];
        copy_vec(xyz + 3 * i, g ? g->rotate_reference_point : world_lists.world_centre);
    }
    return count;
}

}  // namespace vornix_impl
