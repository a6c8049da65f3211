#pragma once
// Engine handles (never 0) to numbers: an open-addressed table of (handle << 32 | number), 0
// empty, probed linearly from the handle's hash, at most half full. A handle added twice keeps
// its first number.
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

}  // namespace braxel
