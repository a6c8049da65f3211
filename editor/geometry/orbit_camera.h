#pragma once
// A camera on an orbit: one engine camera placed at a distance and two angles around a look-at
// point, with offsets of the look-at point, a roll, and the pointer's reference position of the
// drag under way. The viewports' navigation camera and the reduction preview's camera are both
// made of it and differ only in how a drag moves them.
#include <cstdint>

#include <vxplatform/cursor.h>

#include "geometry/maths.h"

namespace braxel {

// The constant the angles are wrapped by (slightly less than 2 pi).
constexpr double kTwoPi = 6.28318530717958;

class OrbitCamera {
public:
    double RollAngle = 0;
    std::uint32_t lngSceneCamera = 0;
    double dblViewingDistance = 0;
    double VerticalOffset = 0, HorizontalOffset = 0;
    double VerticalAngle = 0, HorizontalAngle = 0;
    maths::Vec3 CamLocation{}, LookAtPoint{};
    double LastMouseX = 0, LastMouseY = 0;

    void Initialize(double dist, double horizontal, double vertical);
    // Places and aims the engine camera from the orbit.
    void Update();
    // The engine camera's distance from eye follows the orbit radius and its zoom.
    void ReSetCamDistFrmEye();
    void PointAtGrp(std::uint32_t group);
    void PointAtGrpLoc(std::uint32_t group);
    void PointAtLoc(const maths::Vec3 &at);
    void SetLookAtOffset(double vertical, double horizontal);

protected:
    // The pointer at `p` near an edge of the screen jumps to the other side and becomes the
    // reference: true when it did. Where the window system keeps the pointer where it is, there
    // is no jump.
    bool WrapCursor(vxp::cursor_service &pointer, vxp::screen_point p);
    // Each angle beyond a turn loses or gains one turn, a negative one then gains one more; the
    // roll stays within ±1.57.
    void NormalizeAngles();
};

}  // namespace braxel
