#pragma once
// The pointer's position on the screen, moving it (warping), and the screen's height, in screen
// pixels with y growing downwards. A windowing backend (the Qt one in vxplatform_qt) is installed
// by whoever shows windows; headless there is none and the pointer stays at (0, 0) on a 1024 x 768
// screen. Tests install a fake_cursor and script the pointer.
#include <cstdint>
#include <vector>

#include "vxplatform/api.h"

namespace vxp {

struct screen_point {
    std::int32_t x = 0, y = 0;
    bool operator==(const screen_point &) const = default;
};

class VXP_API cursor_service {
public:
    virtual ~cursor_service() = default;
    virtual screen_point position() = 0;
    // Moves the pointer; false when the window system does not let programs move it.
    virtual bool set_position(screen_point to) = 0;
    // Height in pixels of the screen the pointer is on.
    virtual std::int32_t screen_height() = 0;
    // Its width in pixels.
    virtual std::int32_t screen_width() { return 1024; }
};

// The installed service (never null: the headless one when none is installed).
VXP_API cursor_service &cursor();
// Installs a service (not owned); nullptr restores the headless one. Returns the previous one,
// or nullptr when the headless one was in place.
VXP_API cursor_service *set_cursor_service(cursor_service *service);
VXP_API bool cursor_service_installed();

// A pointer that moves only when told to; it remembers every warp.
class VXP_API fake_cursor : public cursor_service {
public:
    explicit fake_cursor(std::int32_t screen_height = 768) : height_(screen_height) {
        previous_ = set_cursor_service(this);
    }
    ~fake_cursor() override { set_cursor_service(previous_); }
    fake_cursor(const fake_cursor &) = delete;
    fake_cursor &operator=(const fake_cursor &) = delete;

    screen_point position() override { return at_; }
    bool set_position(screen_point to) override {
        warps.push_back(to);
        if (!can_warp) return false;
        at_ = to;
        return true;
    }
    std::int32_t screen_height() override { return height_; }
    std::int32_t screen_width() override { return width; }

    void move_to(std::int32_t x, std::int32_t y) { at_ = {x, y}; }

    std::int32_t width = 1024;
    bool can_warp = true;  // false: a window system that keeps the pointer where the user put it
    std::vector<screen_point> warps;

private:
    screen_point at_;
    std::int32_t height_;
    cursor_service *previous_ = nullptr;
};

}  // namespace vxp
