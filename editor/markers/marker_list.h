#pragma once
// The camera and light markers' shared steps over a scene list (host/scene_list.h): the list is
// the document's, the marker groups and their sizes are this folder's business.
#include <cstdint>

#include "host/scene_list.h"

namespace braxel {

// What the camera and light markers share: the list and the steps that only need a marker.
class MarkerSet {
public:
    // Acts on the document's list; without one, on a list of its own.
    explicit MarkerSet(MarkerList *list = nullptr) : list_(list ? *list : own_) {}
    MarkerSet(const MarkerSet &) = delete;
    MarkerSet &operator=(const MarkerSet &) = delete;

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

    MarkerList own_;
    MarkerList &list_;
};

}  // namespace braxel
