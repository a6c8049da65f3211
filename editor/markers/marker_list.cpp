#include "markers/marker_list.h"

#include "engine/world_calls.h"

namespace braxel {

bool MarkerSet::remove_entity(std::uint32_t entity) {
    int i = list_.find_entity(entity);
    if (i < 0) return false;
    engine::group_delete_members(list_.entry(i).marker);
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

void MarkerSet::scale_marker(std::uint32_t entity, double scale) {
    int i = list_.find_entity(entity);
    if (i < 0) return;
    engine::group_scale(list_.entry(i).marker, 0, scale, scale, scale);
}

}  // namespace braxel
