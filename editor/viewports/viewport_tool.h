#pragma once
// A tool of the viewports: what a press, a move, a release and a hover of the pointer over a
// viewport do in one tool mode, and what the tool paints over the viewport's frame. The viewports
// send each event to the tool of the mode in force, with the event's own position, buttons and
// keys; the tool that took a press keeps the pointer until its release, whatever mode is chosen in
// between, so a drag always ends where it began.
namespace braxel {

// The keys held with a pointer event, as the viewport events carry them.
constexpr int kShiftKeyMask = 1, kCtrlKeyMask = 2, kAltKeyMask = 4;

struct PointerEvent {
    int viewport = 0;
    // A press or a release: the button that went down or up (1 left, 2 right, 4 middle). A move:
    // the buttons held.
    int button = 0;
    int keys = 0;  // kShiftKeyMask | kCtrlKeyMask | kAltKeyMask
    float x = 0, y = 0;  // in the viewport's pixels

    bool shift() const { return (keys & kShiftKeyMask) != 0; }
    bool ctrl() const { return (keys & kCtrlKeyMask) != 0; }
};

class ViewportTool {
public:
    virtual ~ViewportTool() = default;
    virtual void press(const PointerEvent &) {}
    // The pointer moved with a button held (a drag), or with none (a hover).
    virtual void move(const PointerEvent &) {}
    virtual void hover(const PointerEvent &) {}
    virtual void release(const PointerEvent &) {}
    // Over the viewport's frame after the grid, before it is shown.
    virtual void paint(int) {}
};

}  // namespace braxel
