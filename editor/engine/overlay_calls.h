#pragma once
// The engine calls of the overlays drawn over a rendered viewport (projections through the current
// camera between world points and window pixels) and of the toolbar's renderer switch.
#include <cstdint>

namespace braxel::engine {

// The window pixels of the part of segment a-b the current camera sees: 2 inside, 3 cut, 1 none
// visible, -1 when it cannot be projected.
int edge_3d_to_2d(const double a[3], const double b[3], int pixel_a[2], int pixel_b[2]);
// The window pixel of a point: 0 visible, other codes when behind the camera, outside or failing.
int point_3d_to_2d(const double point[3], int pixel[2]);
// The point of the plane under a window pixel: 0, or -1 when it cannot be mapped.
int point_2d_to_plane(int x, int y, const double plane[4], double point[3]);

using handle = std::uint32_t;
// A point in a group's own axes turned into world axes (the group's location not added).
int group_point_to_world_fast(handle group, const double p[3], double out[3]);
int polygon_is_disabled(handle polygon);
int polygon_disable(handle polygon);
// Where a point lies against a plane: 1 on it, 2 behind, 3 in front.
int plane_point_relation(const double plane[4], const double p[3], double tolerance);
// 1 while the 3D card renders, else 0.
int is_3d_card_used();

}  // namespace braxel::engine
