#pragma once
// The engine calls of the viewports, the world life cycle and the camera and light markers. Points
// and axes are three doubles; boxes six (minimum x, y, z, then maximum x, y, z).
#include <cstdint>
#include <string>

namespace braxel::engine {

using handle = std::uint32_t;

// World.
int load_world(const char *file, const char *world_folder, const char *bitmaps_folder, int flags);
void set_atmospheric_effect_intensity(double intensity);
int use_3d_card(int flag);
std::uint32_t render_on_dc(std::uint32_t window, handle camera);
int copy_image_from_dc_to_screen();
// The pixel's ray through the current camera: 0 with the polygon it meets, -1 when none.
int point_2d_to_3d(int x, int y, double point[3], handle &object, handle &polygon);
double distance(const double a[3], const double b[3]);
std::string entity_name(handle entity, int buffer_size = 255);

// Cameras.
handle camera_create(const std::string &name);
// Frees the camera for good: 0, -1 when the world does not list it.
int camera_delete(handle camera);
handle camera_current();
int camera_set_current(handle camera, std::uint32_t window);
double camera_zoom(handle camera);
double camera_set_zoom(handle camera, double zoom);
int camera_set_distance_from_eye(handle camera, double distance);
double camera_distance_from_eye(handle camera);
int camera_location(handle camera, double location[3]);
int camera_set_location(handle camera, const double location[3]);
int camera_direction(handle camera, double direction[3]);
int camera_set_direction(handle camera, double x, double y, double z);
int camera_set_direction1(handle camera, const double direction[3]);
int camera_axis_system(handle camera, double x[3], double y[3], double z[3]);
int camera_set_axis_system(handle camera, double x[3], double y[3], double z[3]);
int camera_move(handle camera, int space, double x, double y, double z);
int camera_rotate_x_radians(handle camera, double radians, int space);
int camera_rotate(handle camera, int axis, double degrees, int space);
int camera_set_save_flag(handle camera, int flag);
int camera_save_flag(handle camera);
handle camera_first();
handle camera_next(handle camera);

// Groups and polygons.
handle group_by_name(const std::string &name);
handle group_create(const std::string &name);
handle group_first();
handle group_next(handle group);
handle group_father(handle group);
int group_set_father(handle group, handle father);
int group_is_disabled(handle group);
int group_disable(handle group, int flag);
int group_bounding_box(handle group, double box[6]);
int group_dimensions(handle group, double extents[3]);
int group_scale(handle group, int space, double x, double y, double z);
int group_set_location(handle group, const double location[3]);
void group_location(handle group, double location[3]);
int group_rotate_reference_point(handle group, double point[3]);
int group_rotate_to_match_axis_system(handle group, const double x[3], const double y[3], const double z[3]);
int group_delete_members(handle group);
int group_move(handle group, const double offset[3], int space);
int group_rotate(handle group, double degrees, int space, int axis);
int group_axis_system(handle group, double x[3], double y[3], double z[3]);
handle group_first_polygon(handle group);
handle group_next_polygon(handle group, handle polygon);
handle polygon_create();
int polygon_set_group(handle polygon, handle group);
// The six values x, y, z, bitmap x, bitmap y, brightness (a percentage) make the appended point.
handle polygon_add_point(handle polygon, const double values[6]);
int polygon_set_name(handle polygon, const std::string &name);
int polygon_set_color_fill(handle polygon, int red, int green, int blue);
int polygon_set_orientation(handle polygon, int orientation);
// Orientation none on every polygon of the group.
void clear_group_polygons_orientation(handle group);
handle polygon_group(handle polygon);
int point_set_rgb(handle point, handle polygon, int red, int green, int blue);
int point_set_normal(handle point, const double normal[3]);
int add_polygon(handle polygon);

// Lights, tracks, backgrounds.
handle light_create(const std::string &name, const double location[3]);
// Frees the light for good: 0, -1 when the world does not list it.
int light_delete(handle light);
int light_location(handle light, double location[3]);
int light_set_location(handle light, const double location[3]);
int light_direction(handle light, double direction[3]);
int light_set_direction(handle light, const double direction[3]);
handle light_first();
handle light_next(handle light);
handle track_first();
handle track_next(handle track);
int track_set_save_flag(handle track, int flag);
handle background_first();
handle background_next(handle background);
int background_set_save_flag(handle background, int flag);

}  // namespace braxel::engine
