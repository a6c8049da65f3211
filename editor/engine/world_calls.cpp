#include "engine/world_calls.h"

#include <vector>

#include "engine/binding.h"
#include "engine/engine_facade.h"

namespace braxel::engine {
using namespace vornix;

int point_2d_to_3d(int x, int y, double point[3], handle &object, handle &polygon) {
    vornix_handle o[1] = {0}, p[1] = {0};
    int r = call([&] { return VORNIX_engine_2D_point_to_3D(x, y, point, o, p); });
    object = o[0];
    polygon = p[0];
    return r;
}
std::string entity_name(handle entity, int buffer_size) {
    // The usual size reads into the stack: walks ask for every group's name.
    char small[256];
    std::vector<char> large;
    char *buffer = small;
    if (buffer_size >= static_cast<int>(sizeof small)) {
        large.resize(static_cast<std::size_t>(buffer_size) + 1);
        buffer = large.data();
    }
    buffer[0] = '\0';
    const int kept = call([&] { return VORNIX_entity_get_name(entity, buffer, buffer_size); });
    // The count the engine gives, not a scan of the bytes it has just written: reading them back
    // at once waits for every write in flight, which in a walk of many groups stalls each step.
    if (kept >= 0 && kept < buffer_size) return std::string(buffer, static_cast<std::size_t>(kept));
    return std::string(buffer);  // the text before the first NUL
}
int camera_rotate(handle camera, int axis, double degrees, int space) {
    return call([&] {
        if (axis == 0) return VORNIX_camera_rotate_x(camera, degrees, space);
        if (axis == 1) return VORNIX_camera_rotate_y(camera, degrees, space);
        if (axis == 2) return VORNIX_camera_rotate_z(camera, degrees, space);
        return 0;
    });
}
void group_location(handle group, double location[3]) {
    call([&] { VORNIX_group_get_location(group, &location[0], &location[1], &location[2]); });
}
void clear_group_polygons_orientation(handle group) {
    for (handle p = group_first_polygon(group); p; p = group_next_polygon(group, p)) polygon_set_orientation(p, 0);
}
int point_set_rgb(handle point, handle polygon, int red, int green, int blue) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                                  static_cast<unsigned char>(blue)};
    return call([&] { return VORNIX_point_set_rgb(point, polygon, rgb); });
}

}  // namespace braxel::engine
