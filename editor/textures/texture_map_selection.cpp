/*
 * Keeps points, owners and the membership set in step: equal indices belong together and no point
 * occurs twice.
 */
#include "textures/texture_map_selection.h"

#include "errors/runtime.h"

namespace braxel {

void TexturePointList::clear() {
    points_.clear();
    owners_.clear();
    members_.clear();
}

bool TexturePointList::append(std::uint32_t point, std::uint32_t owner) {
    // Tested before the capacity, so a full list still answers false for a point it already holds.
    if (members_.count(point)) return false;
    if (count() >= kMaxTexSelPts) raise_subscript();
    points_.push_back(point);
    owners_.push_back(owner);
    members_.insert(point);
    return true;
}

void TexturePointList::assign(const std::vector<std::uint32_t> &points, const std::vector<std::uint32_t> &owners) {
    if (static_cast<std::int64_t>(points.size()) > kMaxTexSelPts) raise_subscript();
    // Built aside and moved in last, so a failed allocation leaves the old list whole.
    TexturePointList next;
    next.points_.reserve(points.size());
    next.owners_.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        if (next.members_.insert(points[i]).second) {
            next.points_.push_back(points[i]);
            next.owners_.push_back(i < owners.size() ? owners[i] : 0);
        }
    *this = std::move(next);
}

std::size_t TexturePointList::remove(const std::unordered_set<std::uint32_t> &gone) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (gone.count(points_[i])) {
            members_.erase(points_[i]);
            continue;
        }
        // kept never passes i, so moving entries down overwrites none that is still unread.
        points_[kept] = points_[i];
        owners_[kept] = owners_[i];
        ++kept;
    }
    std::size_t removed = points_.size() - kept;
    points_.resize(kept);
    owners_.resize(kept);
    return removed;
}

}  // namespace braxel
