#pragma once
// A scene list: the scene cameras or the scene lights of the world with the marker group that
// shows each, as pairs (marker group, entity), entries 1 to Total in the order added, a zero slot
// 0, lookups by the first match. The document owns one for the cameras and one for the lights.
#include <cstdint>
#include <vector>

#include "errors/runtime.h"

namespace braxel {

struct MarkerPair {
    std::uint32_t marker = 0;
    std::uint32_t entity = 0;
    // The marker's extent along its own z axis as last measured or scaled to; 0 when not known.
    double z_extent = 0;
};

class MarkerList {
public:
    int Total() const { return static_cast<int>(entries_.size()) - 1; }
    // Index 0 gives the zero slot once the list has storage; before the first add, or past the
    // end, the subscript error (9).
    const MarkerPair &at(int index) const {
        if (!stored_) raise_subscript();
        return element(entries_, index);
    }
    int find_entity(std::uint32_t entity) const {
        for (int i = 1; i <= Total(); ++i)
            if (entries_[static_cast<std::size_t>(i)].entity == entity) return i;
        return -1;
    }
    int find_marker(std::uint32_t marker) const {
        for (int i = 1; i <= Total(); ++i)
            if (entries_[static_cast<std::size_t>(i)].marker == marker) return i;
        return -1;
    }
    MarkerPair &append(std::uint32_t entity) {
        stored_ = true;
        entries_.push_back({0, entity});
        return entries_.back();
    }
    MarkerPair &entry(int index) { return entries_[static_cast<std::size_t>(index)]; }
    void erase(int index) { entries_.erase(entries_.begin() + index); }
    void clear() { entries_.resize(1); }

private:
    std::vector<MarkerPair> entries_{MarkerPair{}};
    bool stored_ = false;
};

}  // namespace braxel
