/*
 * Hands out the installed cursor service, or a built-in fallback that refuses moves when none is
 * set.
 */
#include "vxplatform/cursor.h"

namespace vxp {
namespace {

class headless_cursor : public cursor_service {
public:
    screen_point position() override { return {}; }
    bool set_position(screen_point) override { return false; }
    std::int32_t screen_height() override { return 768; }
};

headless_cursor g_headless;
cursor_service *g_installed = nullptr;

}  // namespace

cursor_service &cursor() { return g_installed ? *g_installed : g_headless; }

// Null brings the fallback back; the returned pointer, null if none was installed, can be passed
// in again to undo the change.
cursor_service *set_cursor_service(cursor_service *service) {
    cursor_service *previous = g_installed;
    g_installed = service;
    return previous;
}

bool cursor_service_installed() { return g_installed != nullptr; }

}  // namespace vxp
