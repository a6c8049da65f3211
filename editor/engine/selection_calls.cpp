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

int polygon_center(handle p, double center[3]) { return call([&] { return VORNIX_polygon_get_center(p, center); }); }
int polygon_is_in_group(handle p, handle g) { return call([&] { return VORNIX_polygon_is_in_group(p, g); }); }
int polygon_color(handle p, int &red, int &green, int &blue) {
    return call([&] { return VORNIX_polygon_get_color(p, &red, &green, &blue); });
}
int group_is_static(handle g) { return call([&] { return VORNIX_group_is_static(g); }); }
int polygon_delete(handle p) { return call([&] { return VORNIX_polygon_delete(p); }); }
void group_set_dynamic(handle g) { call([&] { VORNIX_group_set_dynamic(g); }); }
int light_save_flag(handle l) { return call([&] { return VORNIX_light_get_save_flag(l); }); }

}  // namespace braxel::engine
