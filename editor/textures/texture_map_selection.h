#pragma once
// A list of texture points of the texture-coordinate editor: point handles in the order they were
// added, each with its owner polygon, read from 1 to the count, at most 1,048,575 points. A hash set
// kept in step with the list answers membership, so a selection over many points costs time in
// proportion to the points, not to their product. A change that would pass the capacity fails
// whole with the subscript error (9) and leaves the list as it was.
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace braxel {

constexpr std::int32_t kMaxTexSelPts = 1048575;

class TexturePointList {
public:
    std::int32_t count() const { return static_cast<std::int32_t>(points_.size()); }
    bool empty() const { return points_.empty(); }
    const std::vector<std::uint32_t> &points() const { return points_; }
    const std::vector<std::uint32_t> &owners() const { return owners_; }
    bool contains(std::uint32_t point) const { return members_.count(point) != 0; }

    void clear();
    // Appends the point with its owner unless it is in the list already (false then).
    bool append(std::uint32_t point, std::uint32_t owner);
    // The whole list at once (a handle given twice is kept once, at its first place).
    void assign(const std::vector<std::uint32_t> &points, const std::vector<std::uint32_t> &owners);
    // Removes the points of the set, the rest keeping their order; the number removed.
    std::size_t remove(const std::unordered_set<std::uint32_t> &gone);
    // Keeps the entries the test accepts (dead handles dropped); the number removed.
    template <class Keep>
    std::size_t keep_if(Keep &&keep) {
        std::unordered_set<std::uint32_t> gone;
        for (std::size_t i = 0; i < points_.size(); ++i)
            if (!keep(points_[i], owners_[i])) gone.insert(points_[i]);
        return gone.empty() ? 0 : remove(gone);
    }

private:
    std::vector<std::uint32_t> points_, owners_;
    std::unordered_set<std::uint32_t> members_;
};

}  // namespace braxel
