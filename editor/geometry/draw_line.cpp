/*
 * Projects world points and segments to pixels through the engine and draws them into a device
 * context, while PenScope lends that context a pen for its own lifetime.
 */
#include "geometry/draw_line.h"

#include <vxplatform/gdi.h>

#include "engine/overlay_calls.h"

namespace braxel {

void DrawEdge3D(const maths::Vec3 &a, const maths::Vec3 &b, std::uint32_t dc) {
    int pa[2] = {0, 0}, pb[2] = {0, 0};
    int r = engine::edge_3d_to_2d(a.data(), b.data(), pa, pb);
    if (r == -1 || r == 1) return;
    vxp::move_to(dc, pa[0], pa[1]);
    vxp::line_to(dc, pb[0], pb[1]);
}

void DrawPoint3D(const maths::Vec3 &p, std::uint32_t dc, std::int32_t half) {
    int px[2] = {0, 0};
    if (engine::point_3d_to_2d(p.data(), px) != 0) return;
    vxp::rectangle(dc, px[0] - half, px[1] - half, px[0] + half, px[1] + half);
}

PenScope::PenScope(std::uint32_t dc, std::uint32_t pen) : dc_(dc), kept_(vxp::select_object(dc, pen)) {}

PenScope::~PenScope() {
    if (kept_) vxp::select_object(dc_, kept_);
}

// The pen replaced here is not recorded, so the destructor still restores the one found at
// construction.
void PenScope::select(std::uint32_t pen) { vxp::select_object(dc_, pen); }

}  // namespace braxel
