#include "cameras/scroll_strip.h"

#include <algorithm>

namespace braxel {

void ScrollStrip::Layout(double panel_top, double panel_height, double content_height, double window_height) {
    // The strip always follows the panel (left where an earlier layout put it, it would stand
    // outside a panel that has shrunk or moved). A content that fits goes back to its top: left
    // scrolled, its top would be out of sight with a handle that cannot move.
    Overflow = std::max(0.0, content_height - window_height);
    BarTop = panel_top + c_.bar_inset;
    BarHeight = panel_height - c_.bar_shrink;
    HandleHeight = Overflow > 0 ? std::max(BarHeight - Overflow, std::min(c_.min_handle, BarHeight)) : BarHeight;
    HandleTop = BarTop;
    Press(0);
    Drag(1, 0);
}

void ScrollStrip::place_handle(double top) {
    HandleTop = top;
    // Twip for twip while the handle travels the whole overflow; in proportion when the shortest
    // handle leaves it less room.
    double travel = BarHeight - HandleHeight;
    double moved = HandleTop - BarTop;
    if (travel > 0 && travel < Overflow) moved = moved * Overflow / travel;
    ContentTop = c_.content_home - moved;
}

void ScrollStrip::Drag(int button, double y) {
    if (button != 1) return;
    double top = HandleTop + y - Tag;
    double lowest = BarTop + BarHeight - HandleHeight;
    if (!c_.clamp_at_ends && (static_cast<float>(top) > static_cast<float>(lowest) || top < BarTop)) return;
    if (static_cast<float>(top) > static_cast<float>(lowest)) top = lowest;
    if (top < BarTop) top = BarTop;
    place_handle(top);
}

bool ScrollStrip::Wheel(double notches) {
    double travel = BarHeight - HandleHeight;
    if (travel <= 0 || Overflow <= 0 || notches == 0) return false;
    double step = kWheelNotch * std::min(1.0, travel / Overflow);  // the handle's share of a notch
    double top = std::clamp(HandleTop - notches * step, BarTop, BarTop + travel);
    if (top == HandleTop) return false;
    place_handle(top);
    return true;
}

}  // namespace braxel
