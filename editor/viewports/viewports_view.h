#pragma once
// What the four viewports' logic needs of their widgets. The main window implements it; tests use
// a fake with fixed-size platform windows.
#include <array>
#include <cstdint>
#include <string>

namespace braxel {

class ViewportsView {
public:
    virtual ~ViewportsView() = default;
    // The platform window each viewport registered (the engine renders for it).
    virtual std::uint32_t viewport_window(int index) = 0;
    virtual void set_label(int index, const std::string &caption) = 0;
    virtual void set_label_tip(int index, const std::string &tip) = 0;
    virtual std::string label_tip(int index) = 0;
    // The focus frame around the viewport, yellow while a viewport holds the focus, else blue.
    virtual void set_focus_frame(int index, bool has_focus) = 0;
    virtual void give_keyboard_focus(int index) = 0;
    // The window's picture changed: show it.
    virtual void show_picture(int index) = 0;
    // Erases the viewport's picture (no world).
    virtual void clear_picture(int index) = 0;
    // The view popup of a label at the pointer; runs the chosen item's command before it returns.
    virtual void popup_win_views(int index, bool camera_item) = 0;
    // The layout changed: place the widgets from it.
    virtual void place_viewports() = 0;
    virtual void lock_updates(bool locked) = 0;
    // The 10 ms timer of the spin after a released revolve.
    virtual void set_spin_timer(bool running) = 0;
    // The top-left corner of the viewport's picture on the screen (the gizmo's drags measure the
    // pointer from it).
    virtual std::array<std::int32_t, 2> window_origin(int index) {
        (void)index;
        return {0, 0};
    }
};

}  // namespace braxel
