/*
 * Turns pointer drags into orbit angles and viewing distance, measuring each step from the last
 * screen position.
 */
#include "reduction/camera_surf_sim.h"

#include <cmath>

#include "engine/world_calls.h"

namespace braxel {

void CameraSurfSim::MouseDown(int, int, float, float) {
    vxp::screen_point p = pointer().position();
    LastMouseX = p.x;
    LastMouseY = p.y;
}

void CameraSurfSim::MouseMove(int button, int, float &x, float &y) {
    vxp::cursor_service &cursor = pointer();
    vxp::screen_point p = cursor.position();
    x = static_cast<float>(p.x);
    y = static_cast<float>(p.y);
    // After a wrap the step ends here, so the pointer's jump does not turn or move the camera.
    if (WrapCursor(cursor, p)) return;

    const double dx = x - LastMouseX, dy = y - LastMouseY;
    if (button == 1) {
        // A drag of 100 pixels to the right lowers the angle by 1.
        HorizontalAngle -= dx * 0.01;
        VerticalAngle += dy * 0.01;
    } else if (button == 2) {
        const double zoom = engine::camera_zoom(lngSceneCamera);
        // At zoom 10 and sensitivity 1, 5 pixels down add 50.
        double d = dblViewingDistance + dy * 1000 / (zoom * 10) * static_cast<double>(CamSensitivity);
        if (d < 0.00001) d = 0.00001;
        // A distance that is not finite (a zoom of 0, an endless sensitivity) is not taken.
        if (std::isfinite(d)) dblViewingDistance = d;
    }
    NormalizeAngles();
    // Updated whatever the button, so the next step measures only new movement.
    LastMouseX = x;
    LastMouseY = y;
}

}  // namespace braxel
