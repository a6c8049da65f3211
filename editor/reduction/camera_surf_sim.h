#pragma once
// The reduction preview's orbit camera: the viewports' orbit (OrbitCamera) with a drag of its own.
// The left button revolves (a downward drag raises the vertical angle), the right button moves the
// camera nearer or farther by an adjustable sensitivity; no pan, no projection toggle, no spin.
#include <vxplatform/cursor.h>

#include "geometry/orbit_camera.h"

namespace braxel {

class CameraSurfSim : public OrbitCamera {
public:
    // The zoom drag's factor; never bounded.
    float CamSensitivity = 1.0f;
    // The pointer read and moved; the platform's when null.
    vxp::cursor_service *Pointer = nullptr;

    // The pointer's screen position becomes the reference; the arguments are not used.
    void MouseDown(int button, int shift, float x, float y);
    // One drag step with the buttons held (1 left, 2 right, 4 middle); x and y receive the
    // pointer's screen position. The engine camera is not moved: the caller updates it.
    void MouseMove(int button, int shift, float &x, float &y);

private:
    vxp::cursor_service &pointer() { return Pointer ? *Pointer : vxp::cursor(); }
};

}  // namespace braxel
