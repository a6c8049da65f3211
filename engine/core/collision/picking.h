#pragma once
// Window pixels and the world as the current camera sees them. Pixel coordinates are those of the
// output window (W x H, as the rendering manager last measured it); the camera's own picture may
// be smaller (the picture-quality budget) and is scaled by w / W and h / H.
struct camera;
struct polygon;
struct dynamic_object;

// The window's client size as the rendering manager last measured it: true with the size, false
// while it is unknown. Handed in by the engine's wiring; nullptr before the start (size unknown).
extern bool (*picking_window_size)(int *width, int *height);

// The camera-space direction through window pixel (x, y): 0; -1 when the window size is unknown
// or 0, the picture has no size, or a parallel scale is 0.
int screen_to_camera_direction(camera *c, int x, int y, double *direction);
// World point to window pixel: 0 visible, 1 in front but outside the picture, 2 behind the camera,
// 3 behind and outside; -1 (pixel (0, 0)) without camera or window size, for a point at depth
// below 1e-100 or that projects to no number, or a picture of size 0. A pixel beyond the int
// range is the nearest end of it.
int project_point_to_window(camera *c, const double *world, int *pixel);
// The ray through the pixel against the world: 0 with the hit point, polygon and dynamic object
// (NULL for static geometry); -1 when nothing is hit (out point: 1e6 x the direction in camera
// coordinates) or the pixel cannot be mapped (out point (0, 0, 0)). Out pointers may be NULL.
int pick_at_pixel(camera *c, int x, int y, double *out_point, polygon **out_polygon, dynamic_object **out_object);
// The world point at the same camera depth that appears dx, dy pixels away: 0 or -1. The moved
// pixel may lie beyond the int range.
int translate_screen_movement(camera *c, const double *world, double dx, double dy, double *out);
