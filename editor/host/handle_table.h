#pragma once
// Engine handles (never 0) to numbers: an open-addressed table of (handle << 32 | number), 0
// empty, probed linearly from the handle's hash, at most half full. A handle added twice keeps
// its first number.
//
// Kept apart from vxplatform/open_table.h on purpose: built on it, a gizmo step over the welded
// sets of 100 000 selected polygons took two to three times as long (median 80-115 ms against
// 35-45 ms), where the other tables' conversion cost nothing measurable.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace braxel {

class HandleTable {
public:
    explicit HandleTable(std::size_t handles = 0);
    void add(std::uint32_t handle, std::uint32_t number);
    // The handle's number, or -1.
    long find(std::uint32_t handle) const;

private:
    std::vector<std::uint64_t> table_;
};

// A set of engine handles (0 included): an open-addressed table probed linearly, at most half
// full, without a node to allocate per handle.
class HandleSet {
public:
    // False when the handle is held already.
    bool insert(std::uint32_t handle);
    // False when the handle is not held.
    bool erase(std::uint32_t handle);
    bool contains(std::uint32_t handle) const;
    std::size_t size() const { return count_; }
    // Room for this many handles in all without growing on the way.
    void reserve(std::size_t handles);

private:
    std::size_t find_slot(std::uint64_t key) const;  // the key's slot, or the empty one ending its run
    void grow();

    std::vector<std::uint64_t> table_;  // handle + 1; 0: empty
    std::size_t count_ = 0;
};

}  // namespace braxel
