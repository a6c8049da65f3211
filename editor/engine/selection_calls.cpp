/*
 * Asks the engine whether a handle is a live record of a given kind, and reads a polygon's colour,
 * each through `call`. Handles go to the engine as they are, 0 included.
 */
#include "engine/selection_calls.h"

#include "engine/binding.h"
#include "engine/engine_facade.h"

namespace braxel::engine {
using namespace vornix;

int is_group(handle h) { return call([&] { return VORNIX_group_is_group(h, nullptr); }); }
int is_camera(handle h) { return call([&] { return VORNIX_camera_is_camera(h, nullptr); }); }
int is_light(handle h) { return call([&] { return VORNIX_light_is_light(h, nullptr); }); }
int is_track(handle h) { return call([&] { return VORNIX_track_is_track(h, nullptr); }); }
int is_polygon(handle h) { return call([&] { return VORNIX_polygon_is_polygon(h, nullptr); }); }
int is_point(handle h) { return call([&] { return VORNIX_point_is_point(h, nullptr); }); }

// The engine fills the three references by address; the return value is its own result.
int polygon_color(handle p, int &red, int &green, int &blue) {
    return call([&] { return VORNIX_polygon_get_color(p, &red, &green, &blue); });
}

}  // namespace braxel::engine
