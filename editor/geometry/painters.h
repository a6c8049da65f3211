#pragma once
// Outlines drawn over a rendered viewport through the engine's current camera, with the pen
// selected in the device context: the oriented box of a group, and the wireframe of a group's
// enabled, front-facing polygons handed to the DC in batches of two-point polylines.
#include <array>
#include <cstdint>
#include <vector>

#include "geometry/maths.h"

namespace braxel {

class BoundingBox {
public:
    // Records the group's location and size; its turn is read again at every draw.
    void Initialize(std::uint32_t group);
    // Draws nothing while it bounds no group.
    void Draw(std::uint32_t dc);
    // The group is gone (its world was dropped): the box bounds nothing until initialized again.
    void Forget() { BoundedGroup = 0; }

    std::uint32_t BoundedGroup = 0;
    maths::Vec3 GroupLocation{0, 0, 0};
    maths::Vec3 GroupDimensions{0, 0, 0};
    std::array<maths::Vec3, 8> CornerOffsets{};
    std::array<maths::Vec3, 8> WorldCorners{};
};

class Wireframe {
public:
    // Segments per polyline call: the most one call takes.
    static constexpr int kBatch = 8191;

    void Draw(std::uint32_t group, std::uint32_t dc);
    // The segment counts of the last draw's polyline calls, in order.
    const std::vector<int> &Batches() const { return batches_; }

private:
    void flush(std::uint32_t dc);

    std::vector<int> batches_;
    std::vector<std::array<int, 4>> segments_;
};

}  // namespace braxel
