#include "host/handle_table.h"

namespace braxel {

namespace {
// Handles scattered over the table: engine handles count up, and kept as they are they would fill
// long runs that a handle not in the table has to probe to the end.
std::size_t handle_hash(std::uint32_t handle) { return static_cast<std::size_t>(handle * 0x9E3779B97F4A7C15ull >> 24); }
}  // namespace

HandleTable::HandleTable(std::size_t handles) {
    std::size_t size = 16;
    while (size < handles * 2) size *= 2;
    table_.assign(size, 0);
}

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
    if (handle == 0) return -1;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = handle_hash(handle) & mask; table_[at] != 0; at = (at + 1) & mask)
        if (static_cast<std::uint32_t>(table_[at] >> 32) == handle) return static_cast<long>(table_[at] & 0xFFFFFFFFu);
    return -1;
}

}  // namespace braxel
