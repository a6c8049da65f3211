#pragma once
// The engine calls of the selection: silent handle checks, polygon centres and membership, group
// flags and the save flags of scene lights.
#include <cstdint>

namespace braxel::engine {

using handle = std::uint32_t;

// 1 for a live record of the kind, else 0; never a message (the group check also passes 0).
int is_group(handle h);
int is_camera(handle h);
int is_light(handle h);
int is_track(handle h);
int is_polygon(handle h);
int is_point(handle h);

int polygon_center(handle polygon, double center[3]);
// 1 when the polygon lies in the group or one of its sub-groups.
int polygon_is_in_group(handle polygon, handle group);
int polygon_color(handle polygon, int &red, int &green, int &blue);
int group_is_static(handle group);
// Marks the group as standing for a dynamic object.
void group_set_dynamic(handle group);
int light_save_flag(handle light);
// Destroys a polygon for good.
int polygon_delete(handle polygon);

}  // namespace braxel::engine
