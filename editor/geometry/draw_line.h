#pragma once
// Drawing world points and segments over a rendered picture, projected through the engine's
// current camera, with the pen and brush selected in the device context.
#include <cstdint>

#include "geometry/maths.h"

namespace braxel {

// Draws the visible part of segment a-b; nothing when none of it shows or it cannot be projected.
void DrawEdge3D(const maths::Vec3 &a, const maths::Vec3 &b, std::uint32_t dc);
// A square of `half` pixels to each side of the point's pixel; nothing unless the point shows.
void DrawPoint3D(const maths::Vec3 &p, std::uint32_t dc, std::int32_t half);

// Selects a pen into a DC and puts the pen it replaced back when it goes, also when the drawing
// in between fails: a pen left selected would be deleted while in use.
class PenScope {
public:
    PenScope(std::uint32_t dc, std::uint32_t pen);
    ~PenScope();
    PenScope(const PenScope &) = delete;
    PenScope &operator=(const PenScope &) = delete;
    void select(std::uint32_t pen);

private:
    std::uint32_t dc_, kept_;
};

}  // namespace braxel
