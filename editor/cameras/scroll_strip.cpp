#include "cameras/scroll_strip.h"

#include <algorithm>

namespace braxel {

void ScrollStrip::Layout(double panel_top, double panel_height, double content_height, double window_height) {
    // The strip always follows the panel (left where an earlier layout put it, it would stand
    // outside a panel that has shrunk or moved). A content that fits goes back to its top: left
    // scrolled, its top would be out of sight with a handle that cannot move.
    double overflow = content_height - window_height;
    BarTop = panel_top + c_.bar_inset;
    BarHeight = panel_height - c_.bar_shrink;
    HandleHeight = overflow > 0 ? std::max(BarHeight - overflow, c_.min_handle) : BarHeight;
    HandleTop = BarTop;
    Press(0);
    Drag(1, 0);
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
