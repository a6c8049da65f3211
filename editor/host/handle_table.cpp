/*
 * Two open-addressed tables over engine handles: one maps a handle to a number and keeps the size
 * it was made with, the other is a set that grows. Both start at the handle's hash and step
 * forward, wrapping round, until they meet the handle or an empty slot. A search therefore ends
 * only because some slot is empty, and a run must have no gap before a key that belongs to it.
 */
#include "host/handle_table.h"

namespace braxel {

namespace {
// Handles scattered over the table: engine handles count up, and kept as they are they would fill
// long runs that a handle not in the table has to probe to the end.
std::size_t handle_hash(std::uint32_t handle) { return static_cast<std::size_t>(handle * 0x9E3779B97F4A7C15ull >> 24); }
}  // namespace

HandleTable::HandleTable(std::size_t handles) {
    // A power of two, so that size - 1 serves as the probe mask; 100 handles give 256 slots.
    std::size_t size = 16;
    while (size < handles * 2) size *= 2;
    table_.assign(size, 0);
}

// Never grows the table: the count given to the constructor must cover the distinct handles added.
void HandleTable::add(std::uint32_t handle, std::uint32_t number) {
    const std::size_t mask = table_.size() - 1;
    std::size_t at = handle_hash(handle) & mask;
    while (table_[at] != 0) {
        if (static_cast<std::uint32_t>(table_[at] >> 32) == handle) return;
        at = (at + 1) & mask;
    }
    table_[at] = static_cast<std::uint64_t>(handle) << 32 | number;
}

long HandleTable::find(std::uint32_t handle) const {
    // An empty slot has 0 in its handle half too, so handle 0 cannot be told from it.
    if (handle == 0) return -1;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = handle_hash(handle) & mask; table_[at] != 0; at = (at + 1) & mask)
        if (static_cast<std::uint32_t>(table_[at] >> 32) == handle) return static_cast<long>(table_[at] & 0xFFFFFFFFu);
    return -1;
}

std::size_t HandleSet::find_slot(std::uint64_t key) const {
    const std::size_t mask = table_.size() - 1;
    std::size_t at = handle_hash(static_cast<std::uint32_t>(key - 1)) & mask;
    while (table_[at] != 0 && table_[at] != key) at = (at + 1) & mask;
    return at;
}

void HandleSet::grow() {
    std::vector<std::uint64_t> old = std::move(table_);
    table_.assign(old.empty() ? 16 : old.size() * 2, 0);
    // The mask has changed, so each key is placed afresh from its hash.
    for (std::uint64_t key : old)
        if (key) table_[find_slot(key)] = key;
}

void HandleSet::reserve(std::size_t handles) {
    std::size_t size = table_.empty() ? 16 : table_.size();
    while (size < handles * 2) size *= 2;
    if (size == table_.size()) return;
    std::vector<std::uint64_t> old = std::move(table_);
    table_.assign(size, 0);
    for (std::uint64_t key : old)
        if (key) table_[find_slot(key)] = key;
}

bool HandleSet::insert(std::uint32_t handle) {
    // Checked before probing, which also makes the first table: with 16 slots and 8 handles held,
    // the next insert sees 18 > 16 and doubles to 32.
    if ((count_ + 1) * 2 > table_.size()) grow();
    // Widened before adding 1, so the highest handle does not wrap to 0, the empty mark.
    const std::uint64_t key = std::uint64_t(handle) + 1;
    std::size_t at = find_slot(key);
    if (table_[at] == key) return false;
    table_[at] = key;
    ++count_;
    return true;
}

bool HandleSet::contains(std::uint32_t handle) const {
    if (table_.empty()) return false;
    const std::uint64_t key = std::uint64_t(handle) + 1;
    return table_[find_slot(key)] == key;
}

bool HandleSet::erase(std::uint32_t handle) {
    if (table_.empty()) return false;
    const std::uint64_t key = std::uint64_t(handle) + 1;
    std::size_t hole = find_slot(key);
    if (table_[hole] != key) return false;
    // Later keys of the run move back into the hole when their home does not lie in (hole, at].
    const std::size_t mask = table_.size() - 1;
    table_[hole] = 0;
    for (std::size_t at = (hole + 1) & mask; table_[at] != 0; at = (at + 1) & mask) {
        const std::size_t home = handle_hash(static_cast<std::uint32_t>(table_[at] - 1)) & mask;
        // The second form is for a stretch that wraps. With 16 slots, hole 14 and at 1, a key with
        // home 15 stays, while one with home 14 moves back.
        const bool between = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (!between) {
            table_[hole] = table_[at];
            table_[at] = 0;
            hole = at;
        }
    }
    --count_;
    return true;
}

}  // namespace braxel
