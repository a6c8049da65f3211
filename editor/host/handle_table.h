#pragma once
// Engine handles to numbers, and sets of handles: open tables (vxplatform/open_table.h), at most
// half full, without a node to allocate per handle.
#include <cstddef>
#include <cstdint>

#include "vxplatform/open_table.h"

namespace braxel {

// Handles (never 0) to numbers. A handle added twice keeps its first number.
class HandleTable {
public:
    explicit HandleTable(std::size_t handles = 0) : table_(handles) {}
    void add(std::uint32_t handle, std::uint32_t number) { table_.insert(handle, number); }
    // The handle's number, or -1.
    long find(std::uint32_t handle) const {
        const std::uint32_t *number = handle ? table_.find(handle) : nullptr;
        return number ? static_cast<long>(*number) : -1;
    }

private:
    vxplatform::OpenTable<std::uint32_t, std::uint32_t, vxplatform::MixHash> table_;
};

// A set of engine handles (0 included).
class HandleSet {
public:
    // False when the handle is held already.
    bool insert(std::uint32_t handle) { return set_.insert(key(handle)).second; }
    // False when the handle is not held.
    bool erase(std::uint32_t handle) { return set_.erase(key(handle)); }
    bool contains(std::uint32_t handle) const { return set_.contains(key(handle)); }
    std::size_t size() const { return set_.size(); }
    // Room for this many handles in all without growing on the way.
    void reserve(std::size_t handles) { set_.reserve(handles); }

private:
    static std::uint64_t key(std::uint32_t handle) { return std::uint64_t(handle) + 1; }  // 0: empty
    vxplatform::OpenSet<std::uint64_t, vxplatform::MixHash> set_;
};

}  // namespace braxel
