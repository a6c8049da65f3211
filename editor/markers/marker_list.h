#pragma once
// The pairs (marker group, marked entity) of the camera and light markers: entries 1 to Total in
// the order added, a zero slot 0, lookups by the first match.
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

// What the camera and light markers share: the list and the steps that only need a marker.
class MarkerSet {
public:
    // The marker's extent along its own z axis. Measuring it walks every polygon of the world, so
    // the set keeps it from one scaling to the next; whatever else moves or turns a marker goes
    // through the set and makes it measure again.
    double marker_z_extent(std::uint32_t marker);
    // Scales the marker by `factor` about its centre; its known extent scales with it.
    void resize_marker(std::uint32_t marker, double factor);

protected:
    // Deletes the marker of the entity's first entry and the entry; false when it has none.
    bool remove_entity(std::uint32_t entity);
    void remove_all();
    bool hide_unhide(std::uint32_t entity, int hide);
    std::uint32_t entity_of(std::uint32_t marker) const;
    std::uint32_t marker_of(std::uint32_t entity) const;
    // Multiplies the marker's size about its centre; nothing when the entity has no entry.
    void scale_marker(std::uint32_t entity, double scale);
    // The entry's marker was moved, turned or rebuilt: its extent is measured again when next asked.
    void forget_extent(int index) { list_.entry(index).z_extent = 0; }

    MarkerList list_;
};

}  // namespace braxel
