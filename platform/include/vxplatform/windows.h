#pragma once
// Windows as records under 32-bit ids. The engine makes some (its default rendering window, its log
// window); a host registers its own (each editor viewport) so the engine can render into them. A
// window here has no pixels: drawing goes to device contexts, and the host shows the result.
#include <cstdint>
#include <functional>
#include <string>

#include "vxplatform/api.h"

namespace vxp {

using window_id = std::uint32_t;  // 0 is no window; ids are never reused within a process

struct window_desc {
    std::string class_name;
    std::string title;
    int x = 0, y = 0;
    int width = 0, height = 0;  // client size in pixels
    bool visible = false;
    window_id parent = 0;
};

struct window_state : window_desc {
    bool maximized = false;
    bool minimized = false;  // shown as an icon: its size is kept for when it is restored
    bool host_owned = false;  // registered by a host rather than made by the engine
};

enum class window_event { created, destroyed, changed };

VXP_API window_id create_window(const window_desc &desc);
VXP_API window_id register_host_window(const window_desc &desc);
VXP_API bool destroy_window(window_id id);
VXP_API bool is_window(window_id id);
// Fills `out` and returns true for a live window.
VXP_API bool get_window(window_id id, window_state &out);

VXP_API bool set_window_title(window_id id, const std::string &title);
VXP_API bool show_window(window_id id, bool visible);
VXP_API bool maximize_window(window_id id);
// Minimises the window or restores it from its icon; maximising restores it too.
VXP_API bool minimize_window(window_id id, bool minimized);
VXP_API bool move_window(window_id id, int x, int y, int width, int height);
VXP_API bool set_window_position(window_id id, int x, int y);
VXP_API bool set_client_size(window_id id, int width, int height);
VXP_API int live_window_count();

// A host may watch windows (to show the engine's ones); an empty function stops watching.
using window_observer = std::function<void(window_id, window_event)>;
VXP_API void set_window_observer(window_observer observer);

}  // namespace vxp
