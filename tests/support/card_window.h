#pragma once
// For the card tests: a 40 x 30 window that is the engine's default render window while it lives,
// and the build's card library named for the engine to load, drawing on one processor thread.
#include <cstdlib>

#include "core/settings/engine_settings.h"
#include "vxplatform/windows.h"

namespace vxtest {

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
