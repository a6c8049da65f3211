#pragma once
// The engine calls of the viewports, the world life cycle and the camera and light markers. Points
// and axes are three doubles; boxes six (minimum x, y, z, then maximum x, y, z). The plain calls
// (world, cameras, groups, polygons, lights, tracks, backgrounds) are generated from the table of
// exports (braxel_calls.h); these adapt.
#include <cstdint>
#include <string>

#include "braxel_calls.h"

namespace braxel::engine {

// The pixel's ray through the current camera: 0 with the polygon it meets, -1 when none.
int point_2d_to_3d(int x, int y, double point[3], handle &object, handle &polygon);
std::string entity_name(handle entity, int buffer_size = 255);

// Turns the camera about its x (0), y (1) or z (2) axis.
int camera_rotate(handle camera, int axis, double degrees, int space);
void group_location(handle group, double location[3]);
// Orientation none on every polygon of the group.
void clear_group_polygons_orientation(handle group);
int point_set_rgb(handle point, handle polygon, int red, int green, int blue);

}  // namespace braxel::engine
