#pragma once
// The scroll bar of a panel whose content can be taller than its window: a strip beside the panel
// and a handle on it, both in twips. Dragging the handle moves the content by as many twips as the
// handle moves; the handle's travel is the overflow (the content's height beyond the window's).
// An overflow that leaves less than the shortest handle keeps that handle, and the content then
// moves in proportion to it, so that its end is still reached.
// Plain numbers, no widgets: the camera panel uses it with its constants, the light panel with its.
namespace braxel {

struct ScrollStripConstants {
    double bar_inset = 80;      // the strip's top below the panel's top
    double bar_shrink = 100;    // the strip is this much shorter than the panel
    double content_home = -100; // the content's top when the handle is at the strip's top
    double min_handle = 300;    // the shortest handle (20 pixels), one a pointer can take
    bool clamp_at_ends = true;  // a drag past an end stops there; false: it is ignored
};

class ScrollStrip {
public:
    // How far one notch of the mouse wheel moves the content (twips).
    static constexpr double kWheelNotch = 600;

    explicit ScrollStrip(ScrollStripConstants constants = {}) : c_(constants) {}
    const ScrollStripConstants &constants() const { return c_; }

    // Lays the strip out beside a panel (its top and height) for a content of `content_height` in a
    // window of `window_height`: the strip follows the panel and the content goes back to its top;
    // while the content fits, the handle takes the strip's whole height.
    void Layout(double panel_top, double panel_height, double content_height, double window_height);
    // A press on the handle at `y` (over the handle, in twips).
    void Press(double y) { Tag = static_cast<float>(y); }
    // The pointer moved to `y` over the handle with `button` held: the left one (1) drags.
    void Drag(int button, double y);
    // The mouse wheel turned by `notches` (positive: away from the user, towards the content's top);
    // the content moves by kWheelNotch a notch and stops at either end. False when nothing moved.
    bool Wheel(double notches);

    double BarTop = 0, BarHeight = 0, HandleTop = 0, HandleHeight = 0, ContentTop = 0;
    double Overflow = 0;  // the content's height beyond its window (0 when it fits)
    float Tag = 0;        // the pointer's height over the handle at the last press

private:
    void place_handle(double top);

    ScrollStripConstants c_;
};

}  // namespace braxel
