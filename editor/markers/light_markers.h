#pragma once
// The light markers: an octahedron for an omni light, a hexagonal prism along the direction of a
// directional one. This class keeps the (marker, light) pairs and changes a light together with
// its marker.
#include <cstdint>

#include "markers/marker_list.h"
#include "geometry/maths.h"

namespace braxel {

class LightGrp : public MarkerSet {
public:
    explicit LightGrp(const double &world_size, MarkerList *lights = nullptr)
        : MarkerSet(lights), world_size_(world_size) {}

    void Add(std::uint32_t light, int type);  // 0 omni, 1 directional
    bool Remove(std::uint32_t light) { return remove_entity(light); }
    void RemoveAll() { remove_all(); }
    bool HideUnhide(std::uint32_t light, int hide) { return hide_unhide(light, hide); }
    std::uint32_t GetLightHandle(std::uint32_t marker) const { return entity_of(marker); }
    std::uint32_t GetLightGrp(std::uint32_t light) const { return marker_of(light); }
    std::uint32_t GetLight_UsingIndex(int index) const { return list_.at(index).entity; }
    std::uint32_t GetLightGrp_UsingIndex(int index) const { return list_.at(index).marker; }
    void SetLocation(std::uint32_t light, const maths::Vec3 &loc);
    void SetDirection(std::uint32_t light, const maths::Vec3 &dir);
    void Move(std::uint32_t light, const maths::Vec3 &by);
    void Rotate(std::uint32_t light, double degrees, int axis, bool use_centre, double cx, double cy, double cz);
    void ScaleGrp(std::uint32_t light, double scale) { scale_marker(light, scale); }
    void SwitchToDirectional(std::uint32_t light);
    void SwitchToOmni(std::uint32_t light);
    int TotalLightGrps() const { return list_.Total(); }

    double GrpScale = 0;

private:
    void switch_kind(std::uint32_t light, int type);
    void align(std::uint32_t light, std::uint32_t marker);

    const double &world_size_;
};

// Builds a marker group of the kind (0 omni, 1 directional, 2 camera) at the origin.
std::uint32_t build_marker(int kind);

}  // namespace braxel
