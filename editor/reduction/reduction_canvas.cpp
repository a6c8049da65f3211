/*
 * Turns the reducer's drawing calls into platform calls on RenderDC, and its positions into pixels
 * through the engine's current camera. RenderDC has to hold the DC of the latest render before a
 * shape is drawn, since shapes go straight to it.
 */
#include "reduction/reduction_canvas.h"

#include <vxplatform/gdi.h>

#include "engine/overlay_calls.h"
#include "engine/world_calls.h"

namespace braxel {

using reduction::SimpPen;

std::int32_t ReductionCanvas::Project(const reduction::Pos3 &pos, std::int32_t &x, std::int32_t &y) {
    // Starts at zero so that a projection that writes no pixel gives (0, 0).
    int pixel[2] = {0, 0};
    const int code = engine::point_3d_to_2d(pos.data(), pixel);
    x = pixel[0];
    y = pixel[1];
    return code;
}

std::uint32_t ReductionCanvas::SelectPen(SimpPen which) { return vxp::select_object(RenderDC, pen(which)); }

void ReductionCanvas::SelectBack(std::uint32_t kept) {
    // A kept value of 0 means there is no earlier object to put back.
    if (kept) vxp::select_object(RenderDC, kept);
}

void ReductionCanvas::Ellipse(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    vxp::ellipse(RenderDC, left, top, right, bottom);
}

void ReductionCanvas::MoveTo(std::int32_t x, std::int32_t y) { vxp::move_to(RenderDC, x, y); }

void ReductionCanvas::LineTo(std::int32_t x, std::int32_t y) { vxp::line_to(RenderDC, x, y); }

void ReductionCanvas::Polygon(const std::array<std::int32_t, 6> &xy) {
    const vxp::point corners[3] = {{xy[0], xy[1]}, {xy[2], xy[3]}, {xy[4], xy[5]}};
    vxp::polygon(RenderDC, corners, 3);
}

reduction::Pos3 ReductionCanvas::EyePosition() {
    reduction::Pos3 eye{};
    engine::camera_location(engine::camera_current(), eye.data());
    return eye;
}

}  // namespace braxel
