#include "cameras/scroll_strip.h"

#include <algorithm>

namespace braxel {

void ScrollStrip::Layout(double panel_top, double panel_height, double content_height, double window_height) {
    double overflow = content_height - window_height;
    if (overflow > 0) {
        BarTop = panel_top + c_.bar_inset;
        BarHeight = panel_height - c_.bar_shrink;
        HandleHeight = std::max(BarHeight - overflow, c_.min_handle);
        HandleTop = BarTop;
        Press(0);
        Drag(1, 0);
    } else {
        HandleHeight = BarHeight;
    }
}

void ScrollStrip::Drag(int button, double y) {
    if (button != 1) return;
    double top = HandleTop + y - Tag;
    double lowest = BarTop + BarHeight - HandleHeight;
    if (!c_.clamp_at_ends && (static_cast<float>(top) > static_cast<float>(lowest) || top < BarTop)) return;
    if (static_cast<float>(top) > static_cast<float>(lowest)) top = lowest;
    if (top < BarTop) top = BarTop;
    HandleTop = top;
    ContentTop = c_.content_home - (HandleTop - BarTop);
}

}  // namespace braxel
