/*
 * Fetches names, disabled flags and, for the tree, fathers of many groups into buffers that the
 * caller keeps between calls. Names share one byte block, with starts giving each name's offset
 * and used marking the end of the last one. Both functions offer the room they have, and repeat
 * the call with more when the engine reports a larger need. After a failure the entry vectors are
 * empty, while the byte block keeps its room.
 */
#include "engine/group_name_list_calls.h"

#include <algorithm>
#include <limits>

#include "engine/binding.h"
#include "engine/engine_facade.h"
#include "engine/list_count.h"

namespace braxel::engine {
using namespace vornix;

namespace {
// Room for a list whose names have not been measured yet: most names are short.
constexpr std::size_t kFirstGuessPerName = 24;
}  // namespace

int groups_names_and_flags(const std::vector<handle> &groups, GroupNames &out) {
    const int count = list_count(groups.size());
    out.starts.resize(groups.size());
    out.disabled.resize(groups.size());
    out.used = 0;
    if (count < 0) {
        out.starts.clear();
        out.disabled.clear();
        return -1;
    }
    if (count == 0) return 0;
    // Only a block without any room gets the guess: 10 groups start with 240 bytes. Later calls
    // begin with whatever the block has grown to.
    if (out.bytes.empty()) out.bytes.resize(groups.size() * kFirstGuessPerName);
    for (;;) {
        // The export takes the room as an int, so a larger block is offered only up to the int
        // limit.
        const int room = static_cast<int>(std::min<std::size_t>(out.bytes.size(), std::numeric_limits<int>::max()));
        const int bytes = call([&] {
            return VORNIX_group_get_name_list(groups.data(), count, out.bytes.data(), room, out.starts.data(),
                                              out.disabled.data());
        });
        if (bytes < 0) {
            out.starts.clear();
            out.disabled.clear();
            return -1;
        }
        // The result is the size all names need. Above the room, this round's output is dropped
        // and the block grows to exactly that size.
        if (bytes <= room) {
            out.used = static_cast<std::size_t>(bytes);
            return count;
        }
        out.bytes.resize(static_cast<std::size_t>(bytes));
    }
}

int group_tree_list(GroupTreeList &out) {
    // Shared by both failure exits, so that size() is 0 and no entry of an earlier call remains.
    auto refused = [&out] {
        out.groups.clear();
        out.fathers.clear();
        out.starts.clear();
        out.disabled.clear();
        out.used = 0;
        return -1;
    };
    // Room as the last call needed, or more; asked again only when the list or its names grew.
    std::size_t room = out.groups.capacity();
    for (;;) {
        const int capacity = list_count(room);
        if (capacity < 0) return refused();
        out.groups.resize(room);
        out.fathers.resize(room);
        out.starts.resize(room);
        out.disabled.resize(room);
        const int names_room = static_cast<int>(std::min<std::size_t>(out.bytes.size(), std::numeric_limits<int>::max()));
        int name_bytes = 0;
        const int n = call([&] {
            return VORNIX_group_get_tree_list(out.groups.data(), out.fathers.data(), out.starts.data(), out.disabled.data(),
                                              capacity, out.bytes.data(), names_room, &name_bytes);
        });
        if (n < 0) return refused();
        // Entries and names must both fit, as either shortage makes the round incomplete. Only
        // then are the vectors cut from the room to the real count.
        if (static_cast<std::size_t>(n) <= room && name_bytes <= names_room) {
            const std::size_t count = static_cast<std::size_t>(n);
            out.groups.resize(count);
            out.fathers.resize(count);
            out.starts.resize(count);
            out.disabled.resize(count);
            out.used = static_cast<std::size_t>(name_bytes);
            return n;
        }
        // Each room grows on its own and never shrinks here. If 50 entries fit but their names
        // need 900 bytes of an offered 600, the entries stay at 50 and only the block grows.
        room = std::max(room, static_cast<std::size_t>(n));
        if (static_cast<std::size_t>(name_bytes) > out.bytes.size()) out.bytes.resize(static_cast<std::size_t>(name_bytes));
    }
}

}  // namespace braxel::engine
