#include "engine/entity_calls.h"

#include "engine/binding.h"
#include "engine/engine_facade.h"

namespace braxel::engine {
using namespace vornix;

int group_included_in(handle a, handle b) { return call([&] { return VORNIX_group_is_groupA_included_in_groupB(a, b); }); }
int polygon_is_valid(handle p) { return call([&] { return VORNIX_polygon_is_valid(p); }); }
int polygon_set_light_diminution(handle p, double v) {
    return call([&] { return VORNIX_polygon_set_light_diminution(p, v); });
}
int polygon_set_translucent(handle p, int v) { return call([&] { return VORNIX_polygon_set_translucent(p, v); }); }
int polygon_num_points(handle p) { return call([&] { return VORNIX_polygon_get_num_of_points(p); }); }
handle polygon_first_point(handle p) { return call([&] { return VORNIX_polygon_get_first_point(p); }); }
handle point_next(handle pt) { return call([&] { return VORNIX_point_get_next_point(pt); }); }
int polygon_plane(handle p, double plane[4]) { return call([&] { return VORNIX_polygon_get_plane(p, plane); }); }
int point_xyz(handle pt, double xyz[3]) { return call([&] { return VORNIX_point_get_xyz(pt, xyz); }); }
int point_set_xyz(handle pt, const double xyz[3]) { return call([&] { return VORNIX_point_set_xyz(pt, xyz); }); }
int point_bitmap_xy(handle pt, double xy[2]) { return call([&] { return VORNIX_point_get_bitmap_xy(pt, xy); }); }
int point_set_bitmap_xy(handle pt, handle p, const double xy[2]) {
    return call([&] { return VORNIX_point_set_bitmap_xy(pt, p, xy); });
}
double point_brightness(handle pt) { return call([&] { return VORNIX_point_get_brightness(pt); }); }
int point_set_brightness(handle pt, double b) { return call([&] { return VORNIX_point_set_brightness(pt, b); }); }
int point_normal(handle pt, double n[3]) { return call([&] { return VORNIX_point_get_normal(pt, n); }); }
handle track_create(const std::string &name, bool cyclic, const double *points, int count) {
    return call([&] { return VORNIX_track_create(name.c_str(), cyclic ? 1 : 0, points, count); });
}
int track_delete(handle track) { return call([&] { return VORNIX_track_delete(track); }); }
int camera_set_name(handle c, const std::string &name) {
    return call([&] { return VORNIX_camera_set_name(c, name.c_str()); });
}
int track_num_points(handle t) { return call([&] { return VORNIX_track_get_number_of_points(t); }); }
int track_point(handle t, int i, double p[3]) { return call([&] { return VORNIX_track_get_point(t, i, p); }); }
int track_set_point(handle t, int i, const double p[3]) { return call([&] { return VORNIX_track_set_point(t, i, p); }); }

}  // namespace braxel::engine
