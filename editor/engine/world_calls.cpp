#include "engine/world_calls.h"

#include <vector>

#include "engine/binding.h"
#include "engine/engine_facade.h"

namespace braxel::engine {
using namespace vornix;

int load_world(const char *file, const char *world_folder, const char *bitmaps_folder, int flags) {
    return call([&] { return VORNIX_engine_load_world(file, world_folder, bitmaps_folder, flags); });
}
void set_atmospheric_effect_intensity(double intensity) {
    call([&] { VORNIX_engine_set_atmospheric_effect_intensity(intensity); });
}
int use_3d_card(int flag) { return call([&] { return VORNIX_engine_use_3D_accelerator_card(flag); }); }
std::uint32_t render_on_dc(std::uint32_t window, handle camera) {
    return call([&] { return VORNIX_engine_render_on_dc(window, camera); });
}
int copy_image_from_dc_to_screen() { return call([&] { return VORNIX_engine_copy_image_from_dc_to_screen(); }); }
int point_2d_to_3d(int x, int y, double point[3], handle &object, handle &polygon) {
    vornix_handle o[1] = {0}, p[1] = {0};
    int r = call([&] { return VORNIX_engine_2D_point_to_3D(x, y, point, o, p); });
    object = o[0];
    polygon = p[0];
    return r;
}
double distance(const double a[3], const double b[3]) {
    return call([&] { return VORNIX_math_get_distance(a, b); });
}
std::string entity_name(handle entity, int buffer_size) {
    std::vector<char> buffer(static_cast<std::size_t>(buffer_size) + 1, '\0');
    call([&] { return VORNIX_entity_get_name(entity, buffer.data(), buffer_size); });
    return std::string(buffer.data());  // the text before the first NUL
}

handle camera_create(const std::string &name) { return call([&] { return VORNIX_camera_create(name.c_str()); }); }
int camera_delete(handle camera) { return call([&] { return VORNIX_camera_delete(camera); }); }
handle camera_current() { return call([&] { return VORNIX_camera_get_current(); }); }
int camera_set_current(handle camera, std::uint32_t window) {
    return call([&] { return VORNIX_camera_set_current(camera, window); });
}
double camera_zoom(handle camera) { return call([&] { return VORNIX_camera_get_zoom(camera); }); }
double camera_set_zoom(handle camera, double zoom) { return call([&] { return VORNIX_camera_set_zoom(camera, zoom); }); }
int camera_set_distance_from_eye(handle camera, double d) {
    return call([&] { return VORNIX_camera_set_distance_from_eye(camera, d); });
}
double camera_distance_from_eye(handle camera) {
    return call([&] { return VORNIX_camera_get_distance_from_eye(camera); });
}
int camera_location(handle camera, double location[3]) {
    return call([&] { return VORNIX_camera_get_location1(camera, location); });
}
int camera_set_location(handle camera, const double location[3]) {
    return call([&] { return VORNIX_camera_set_location1(camera, location); });
}
int camera_direction(handle camera, double direction[3]) {
    return call([&] { return VORNIX_camera_get_direction1(camera, direction); });
}
int camera_set_direction(handle camera, double x, double y, double z) {
    return call([&] { return VORNIX_camera_set_direction(camera, x, y, z); });
}
int camera_set_direction1(handle camera, const double direction[3]) {
    return call([&] { return VORNIX_camera_set_direction1(camera, direction); });
}
int camera_axis_system(handle camera, double x[3], double y[3], double z[3]) {
    return call([&] { return VORNIX_camera_get_axis_system(camera, x, y, z); });
}
int camera_set_axis_system(handle camera, double x[3], double y[3], double z[3]) {
    return call([&] { return VORNIX_camera_set_axis_system(camera, x, y, z); });
}
int camera_move(handle camera, int space, double x, double y, double z) {
    return call([&] { return VORNIX_camera_move(camera, space, x, y, z); });
}
int camera_rotate_x_radians(handle camera, double radians, int space) {
    return call([&] { return VORNIX_camera_rotate_x_radians(camera, radians, space); });
}
int camera_rotate(handle camera, int axis, double degrees, int space) {
    return call([&] {
        if (axis == 0) return VORNIX_camera_rotate_x(camera, degrees, space);
        if (axis == 1) return VORNIX_camera_rotate_y(camera, degrees, space);
        if (axis == 2) return VORNIX_camera_rotate_z(camera, degrees, space);
        return 0;
    });
}
int camera_set_save_flag(handle camera, int flag) {
    return call([&] { return VORNIX_camera_set_save_flag(camera, flag); });
}
int camera_save_flag(handle camera) { return call([&] { return VORNIX_camera_get_save_flag(camera); }); }
handle camera_first() { return call([&] { return VORNIX_camera_get_first_camera(); }); }
handle camera_next(handle camera) { return call([&] { return VORNIX_camera_get_next_camera(camera); }); }

handle group_by_name(const std::string &name) { return call([&] { return VORNIX_group_get_using_name(name.c_str()); }); }
handle group_create(const std::string &name) { return call([&] { return VORNIX_group_create(name.c_str()); }); }
handle group_first() { return call([&] { return VORNIX_group_get_first_group(); }); }
handle group_next(handle group) { return call([&] { return VORNIX_group_get_next(group); }); }
handle group_father(handle group) { return call([&] { return VORNIX_group_get_father_group(group); }); }
int group_set_father(handle group, handle father) {
    return call([&] { return VORNIX_group_set_father_group(group, father); });
}
int group_is_disabled(handle group) { return call([&] { return VORNIX_group_is_disable(group); }); }
int group_disable(handle group, int flag) { return call([&] { return VORNIX_group_disable(group, flag); }); }
int group_bounding_box(handle group, double box[6]) {
    return call([&] { return VORNIX_group_get_bounding_box(group, box); });
}
int group_dimensions(handle group, double extents[3]) {
    return call([&] { return VORNIX_group_get_dimensions(group, extents); });
}
int group_scale(handle group, int space, double x, double y, double z) {
    return call([&] { return VORNIX_group_scale(group, space, x, y, z); });
}
int group_set_location(handle group, const double location[3]) {
    return call([&] { return VORNIX_group_set_location(group, location); });
}
void group_location(handle group, double location[3]) {
    call([&] { VORNIX_group_get_location(group, &location[0], &location[1], &location[2]); });
}
int group_rotate_reference_point(handle group, double point[3]) {
    return call([&] { return VORNIX_group_get_rotate_reference_point(group, point); });
}
int group_rotate_to_match_axis_system(handle group, const double x[3], const double y[3], const double z[3]) {
    return call([&] { return VORNIX_group_rotate_to_match_axis_system(group, x, y, z); });
}
int group_delete_members(handle group) { return call([&] { return VORNIX_group_delete_members(group); }); }
int group_move(handle group, const double offset[3], int space) {
    return call([&] { return VORNIX_group_move(group, offset, space); });
}
int group_rotate(handle group, double degrees, int space, int axis) {
    return call([&] { return VORNIX_group_rotate(group, degrees, space, axis); });
}
int group_axis_system(handle group, double x[3], double y[3], double z[3]) {
    return call([&] { return VORNIX_group_calculate_axis_system(group, x, y, z); });
}
handle group_first_polygon(handle group) { return call([&] { return VORNIX_group_get_first_polygon(group); }); }
handle group_next_polygon(handle group, handle polygon) {
    return call([&] { return VORNIX_group_get_next_polygon(group, polygon); });
}
handle polygon_create() { return call([&] { return VORNIX_polygon_create(); }); }
int polygon_set_group(handle polygon, handle group) {
    return call([&] { return VORNIX_polygon_set_group(polygon, group); });
}
handle polygon_add_point(handle polygon, const double values[6]) {
    return call([&] { return VORNIX_polygon_add_point(polygon, values); });
}
int polygon_set_name(handle polygon, const std::string &name) {
    return call([&] { return VORNIX_polygon_set_name(polygon, name.c_str()); });
}
int polygon_set_color_fill(handle polygon, int red, int green, int blue) {
    return call([&] { return VORNIX_polygon_set_color_fill(polygon, red, green, blue); });
}
int polygon_set_orientation(handle polygon, int orientation) {
    return call([&] { return VORNIX_polygon_set_orientation(polygon, orientation); });
}
void clear_group_polygons_orientation(handle group) {
    for (handle p = group_first_polygon(group); p; p = group_next_polygon(group, p)) polygon_set_orientation(p, 0);
}
handle polygon_group(handle polygon) { return call([&] { return VORNIX_polygon_get_group(polygon); }); }
int point_set_rgb(handle point, handle polygon, int red, int green, int blue) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                                  static_cast<unsigned char>(blue)};
    return call([&] { return VORNIX_point_set_rgb(point, polygon, rgb); });
}
int point_set_normal(handle point, const double normal[3]) {
    return call([&] { return VORNIX_point_set_normal(point, normal); });
}
int add_polygon(handle polygon) { return call([&] { return VORNIX_engine_add_polygon(polygon); }); }

handle light_create(const std::string &name, const double location[3]) {
    return call([&] { return VORNIX_light_create(name.c_str(), location); });
}
int light_delete(handle light) { return call([&] { return VORNIX_light_delete(light); }); }
int light_location(handle light, double location[3]) {
    return call([&] { return VORNIX_light_get_location(light, location); });
}
int light_set_location(handle light, const double location[3]) {
    return call([&] { return VORNIX_light_set_location(light, location); });
}
int light_direction(handle light, double direction[3]) {
    return call([&] { return VORNIX_light_get_direction(light, direction); });
}
int light_set_direction(handle light, const double direction[3]) {
    return call([&] { return VORNIX_light_set_direction(light, direction); });
}
handle light_first() { return call([&] { return VORNIX_light_get_first_light(); }); }
handle light_next(handle light) { return call([&] { return VORNIX_light_get_next_light(light); }); }
handle track_first() { return call([&] { return VORNIX_track_get_first_track(); }); }
handle track_next(handle track) { return call([&] { return VORNIX_track_get_next(track); }); }
int track_set_save_flag(handle track, int flag) { return call([&] { return VORNIX_track_set_save_flag(track, flag); }); }
handle background_first() { return call([&] { return VORNIX_background_get_first_background(); }); }
handle background_next(handle background) { return call([&] { return VORNIX_background_get_next(background); }); }
int background_set_save_flag(handle background, int flag) {
    return call([&] { return VORNIX_background_set_save_flag(background, flag); });
}

}  // namespace braxel::engine
