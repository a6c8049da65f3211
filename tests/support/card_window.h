#pragma once
// The windows card tests draw into: one bound to the rendering manager with a budget that renders
// at the window's full size (and a camera aimed), and a 40 x 30 window that is the engine's default
// render window while it lives, with the build's card library named for the engine to load,
// drawing on one processor thread.
#include <cstdlib>

#include "core/camera/camera.h"
#include "core/settings/engine_settings.h"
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
class card_window {
public:
    vxp::window_id id = 0;

    card_window() {
        vxp::window_desc desc;
        desc.width = 40, desc.height = 30;
        id = vxp::create_window(desc);
        engine_settings.default_window = id;
        setenv("VORNIX_CARD_LIBRARY", VX_CARD_LIBRARY, 1);
        setenv("LP_NUM_THREADS", "1", 1);
    }
    ~card_window() {
        engine_settings.default_window = 0;
        vxp::destroy_window(id);
        unsetenv("VORNIX_CARD_LIBRARY");
    }
    card_window(const card_window &) = delete;
    card_window &operator=(const card_window &) = delete;
};

}  // namespace vxtest
