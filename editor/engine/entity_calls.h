#pragma once
// The engine calls of the entity, group and track helpers.
#include <cstdint>
#include <string>

namespace braxel::engine {

using handle = std::uint32_t;

int group_included_in(handle a, handle b);
int polygon_is_valid(handle polygon);
int polygon_set_light_diminution(handle polygon, double value);
int polygon_set_translucent(handle polygon, int value);
int polygon_num_points(handle polygon);
handle polygon_first_point(handle polygon);
handle point_next(handle point);
int polygon_plane(handle polygon, double plane[4]);
int point_xyz(handle point, double xyz[3]);
int point_set_xyz(handle point, const double xyz[3]);
int point_bitmap_xy(handle point, double xy[2]);
int point_set_bitmap_xy(handle point, handle polygon, const double xy[2]);
double point_brightness(handle point);
int point_set_brightness(handle point, double brightness);
int point_normal(handle point, double normal[3]);
handle track_create(const std::string &name, bool cyclic, const double *points, int count);
// Frees the track for good: 1, -1 when the world does not list it.
int track_delete(handle track);
int camera_set_name(handle camera, const std::string &name);
int track_num_points(handle track);
int track_point(handle track, int index, double point[3]);
int track_set_point(handle track, int index, const double point[3]);

}  // namespace braxel::engine
