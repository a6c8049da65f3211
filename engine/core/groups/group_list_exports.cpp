// The group exports that take or give whole lists of groups in one call. A caller that hides or
// shows every group of a large world otherwise pays a call per group for each step of the walk,
// for each father, for each flag and for each reference point. A list is checked whole before
// anything changes or is written.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/frame/checks.h"
#include "core/frame/handle_table.h"
#include "core/frame/list_arguments.h"
#include "core/groups/group.h"
#include "core/groups/group_index.h"
#include "core/groups/group_list_check.h"
#include "core/log/report.h"
#include "core/math/vector.h"
#include "core/world/world_state.h"
#include "vornix_impl_group.h"

namespace {

// The last two lists found to hold live groups only (no 0), each with the handle table's change
// count then: while the count stays, every id of such a list still names the same live group. The
// hiding commands pass the same long list to several exports in a row (checked, flagged, its
// points summed), and each would otherwise look every id up again; two are kept because the
// commands alternate between two long lists, every group inside the world and a selection loaded
// back by an Undo.
struct checked_list {
    std::vector<vornix_handle> ids;
    std::uint64_t changes = 0;
    bool valid = false;
    bool holds(const vornix_handle groups[], std::size_t size) const {
        return valid && changes == handle_table::change_count() && ids.size() == size &&
               std::memcmp(ids.data(), groups, size * sizeof(vornix_handle)) == 0;
    }
};
checked_list checked_lists[2];
std::size_t older_checked = 0;  // the one the next list found whole replaces

bool is_last_checked(const vornix_handle groups[], int count) {
    const auto size = static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < 2; ++i) {
        if (checked_lists[i].holds(groups, size)) {
            older_checked = 1 - i;
            return true;
        }
    }
    return false;
}

void remember_checked(const vornix_handle groups[], int count) {
    checked_list &kept = checked_lists[older_checked];
    kept.ids.assign(groups, groups + count);
    kept.changes = handle_table::change_count();
    kept.valid = true;
    older_checked = 1 - older_checked;
}

}  // namespace

// The list exports below read the tables kept by id slot, so no record is fetched.
bool checked_groups(const char *export_name, const vornix_handle groups[], int count, bool world_allowed) {
    if (is_last_checked(groups, count)) return true;
    int found = handle_table::find_list(groups, count, kind_of_record<group>, nullptr);
    if (found == count) {
        remember_checked(groups, count);
        return true;
    }
    while (world_allowed && found < count && groups[found] == 0) {
        ++found;
        found += handle_table::find_list(groups + found, count - found, kind_of_record<group>, nullptr);
    }
    if (found == count) return true;
    check_handle(groups[found], export_name, VORNIX_KIND_GROUP);
    reportf("%s: entry %d of the list is not a group; nothing was done\n", export_name, found);
    return false;
}

namespace {

// Every entry 1, copied from a block of ones that stays in the first-level cache: a long list is
// marked at the speed of a copy, not of one store an entry.
void fill_ones(int out[], std::size_t count) {
    constexpr std::size_t kBlock = 256;
    static const auto ones = [] {
        std::array<int, kBlock> block;
        block.fill(1);
        return block;
    }();
    for (std::size_t done = 0; done < count; done += kBlock)
        std::memcpy(out + done, ones.data(), std::min(kBlock, count - done) * sizeof(int));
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
    std::size_t n = 0;
    for (const group *g = world_lists.groups; g; g = g->next, ++n) {
        if (n < static_cast<std::size_t>(capacity)) {
            groups[n] = g->handle;
            fathers[n] = g->father.handle;
        }
    }
    return static_cast<int>(n);
}

int VORNIX_group_is_group_list(const char *export_name, const vornix_handle groups[], int count, int alive[]) {
    if (!list_count_given(export_name, count)) return -1;
    if (count == 0) return 0;
    if (!list_arrays_given(export_name, groups, alive)) return -1;
    if (is_last_checked(groups, count)) {
        fill_ones(alive, static_cast<std::size_t>(count));
        return count;
    }
    const int live = mark_live_records<group>(groups, count, alive);
    if (live == count) remember_checked(groups, count);
    return live;
}

int VORNIX_group_disable_list(const char *export_name, const vornix_handle groups[], int count, int flag) {
    if (!list_count_given(export_name, count)) return -1;
    if (count == 0) return 0;
    if (!list_arrays_given(export_name, groups, groups)) return -1;
    if (!checked_groups(export_name, groups, count, false)) return -1;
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
    if (!checked_groups(export_name, groups, count, true)) return -1;
    for (int i = 0; i < count; ++i)
        copy_vec(xyz + 3 * i, groups[i] ? group_reference_point_of_id(groups[i]) : world_lists.world_centre);
    return count;
}

}  // namespace vornix_impl
