#pragma once
// The window a card test draws into: bound to the rendering manager with a budget that renders at
// the window's full size, and the camera aimed.
#include "core/camera/camera.h"
#include "render/rendering_manager.h"
#include "vxplatform/windows.h"

namespace vxtest {

inline vxp::window_id bind_card_window(int width, int height) {
    vxp::window_desc desc;
    desc.width = width;
    desc.height = height;
    const vxp::window_id window = vxp::create_window(desc);
    rendering_manager.window = window;
    rendering_manager.picture_quality = 1111111111;
    return window;
}

inline void aim_camera(camera *cam, const double (&location)[3], const double (&direction)[3]) {
    camera_set_location(cam, location);
    camera_set_direction(cam, direction);
    camera_update_frustum(cam);
}

}  // namespace vxtest
