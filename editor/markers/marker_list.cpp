/*
 * Looks up entries by entity or by marker and acts on the engine group behind them. The entry's
 * z_extent is a cache shared by the measuring and scaling methods: 0 stands for unknown, so a
 * scaling the engine refuses drops the value and the next marker_z_extent measures the group
 * again.
 */
#include "markers/marker_list.h"

#include <cmath>

#include "engine/world_calls.h"

namespace braxel {

bool MarkerSet::remove_entity(std::uint32_t entity) {
    int i = list_.find_entity(entity);
    if (i < 0) return false;
    engine::group_delete_members(list_.entry(i).marker);
    // The marker goes first, because its handle is read from the entry that this erases.
    list_.erase(i);
    return true;
}

void MarkerSet::remove_all() {
    for (int i = 1; i <= list_.Total(); ++i) engine::group_delete_members(list_.entry(i).marker);
    list_.clear();
}

bool MarkerSet::hide_unhide(std::uint32_t entity, int hide) {
    int i = list_.find_entity(entity);
    if (i < 0) return false;
    engine::group_disable(list_.entry(i).marker, hide);
    return true;
}

std::uint32_t MarkerSet::entity_of(std::uint32_t marker) const {
    int i = list_.find_marker(marker);
    return i < 0 ? 0 : list_.at(i).entity;
}

std::uint32_t MarkerSet::marker_of(std::uint32_t entity) const {
    int i = list_.find_entity(entity);
    return i < 0 ? 0 : list_.at(i).marker;
}

namespace {

// A scaled extent stays known only while it is a usable size.
double scaled_extent(double extent, double factor) {
    // An unknown extent stays unknown, since 0 times a factor is 0. A known 150 scaled by 0.5
    // becomes 75, while a negative factor gives 0 and so a fresh measurement.
    double scaled = extent * factor;
    return std::isfinite(scaled) && scaled > 0 ? scaled : 0;
}

}  // namespace

void MarkerSet::scale_marker(std::uint32_t entity, double scale) {
    int i = list_.find_entity(entity);
    if (i < 0) return;
    MarkerPair &entry = list_.entry(i);
    if (engine::group_scale(entry.marker, 0, scale, scale, scale) == 0) entry.z_extent = scaled_extent(entry.z_extent, scale);
    else entry.z_extent = 0;
}

double MarkerSet::marker_z_extent(std::uint32_t marker) {
    int i = list_.find_marker(marker);
    if (i >= 0 && list_.entry(i).z_extent > 0) return list_.entry(i).z_extent;
    double dims[3] = {0, 0, 0};
    engine::group_dimensions(marker, dims);
    if (i >= 0 && std::isfinite(dims[2]) && dims[2] > 0) list_.entry(i).z_extent = dims[2];
    // An unusable measurement is returned but not stored, so the caller has to check it.
    return dims[2];
}

void MarkerSet::resize_marker(std::uint32_t marker, double factor) {
    int i = list_.find_marker(marker);
    const bool scaled = engine::group_scale(marker, 0, factor, factor, factor) == 0;
    // A marker without an entry has been scaled all the same; there is just no extent to update.
    if (i < 0) return;
    MarkerPair &entry = list_.entry(i);
    entry.z_extent = scaled ? scaled_extent(entry.z_extent, factor) : 0;
}

}  // namespace braxel
