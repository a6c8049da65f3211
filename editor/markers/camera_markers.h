#pragma once
// The camera markers: every scene camera is shown by a camera-shaped group of eleven polygons
// (a grey body and a blue lens) that stands at the camera and looks where it looks. This class
// keeps the (marker, camera) pairs and moves and turns a camera together with its marker.
#include <cstdint>

#include "markers/marker_list.h"
#include "geometry/maths.h"

namespace braxel {

class CameraGrp : public MarkerSet {
public:
    explicit CameraGrp(const double &world_size, MarkerList *cameras = nullptr)
        : MarkerSet(cameras), world_size_(world_size) {}

    void Add(std::uint32_t cam);
    bool Remove(std::uint32_t cam) { return remove_entity(cam); }
    void RemoveAll() { remove_all(); }
    bool HideUnhide(std::uint32_t cam, int hide) { return hide_unhide(cam, hide); }
    std::uint32_t GetCamHandle(std::uint32_t marker) const { return entity_of(marker); }
    std::uint32_t GetCamGrp(std::uint32_t cam) const { return marker_of(cam); }
    std::uint32_t GetCamGrp_UsingIndex(int index) const { return list_.at(index).marker; }
    std::uint32_t GetCam_UsingIndex(int index) const { return list_.at(index).entity; }
    void SetLocation(std::uint32_t cam, const maths::Vec3 &loc);
    void SetDirection(std::uint32_t cam, const maths::Vec3 &dir);
    void Move(std::uint32_t cam, const maths::Vec3 &by);
    void Rotate(std::uint32_t cam, double degrees, int axis, bool use_centre, double cx, double cy, double cz);
    void ScaleGrp(std::uint32_t cam, double scale) { scale_marker(cam, scale); }
    int TotalCamGrps() const { return list_.Total(); }

    double MarkerScale = 1.0;

private:
    std::uint32_t CreateCamGrp();
    void AlignCamGrp(std::uint32_t cam, std::uint32_t marker);

    const double &world_size_;
};

}  // namespace braxel
