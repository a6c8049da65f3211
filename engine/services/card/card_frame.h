#pragma once
// One frame on the card: the view and projection of the camera, the world's polygons as triangle
// lists, and the picture presented into the window.
#include "services/card/card_pipeline.h"
#include "vxplatform/card.h"
#include "vxplatform/windows.h"

struct camera;
struct polygon;

// The card's row-vector view matrix of the camera (engine x, y, z become the card's y, z, -x).
void card3d_view_matrix(const camera *cam, float m[16]);

// 0 when the frame may be drawn, -1 when it is skipped (no camera, no window, an iconic window).
int card3d_before_each_render(vxp::window_id window, camera *cam);
// A colour as the eye being drawn sees it: filtered while a frame is drawn as two eyes.
std::uint32_t card3d_eye_colour(std::uint32_t argb);
// The glass code a polygon draws with: additive for the second eye.
int card3d_eye_glass(int internal_code);
// The states a polygon draws with.
card_fill card3d_fill_of(const polygon *poly);
// One world vertex of a polygon from a point's eight values (x, y, z, u, v, brightness, u2, v2) and
// its colour.
vxcard::world_vertex card3d_vertex(const polygon *poly, bool textured, const double *values, int r, int g, int b);
// The far distance of the card's projection: the camera's culling depth, else far enough for the
// main module's box and every dynamic object seen from the camera.
double card3d_far_distance(const camera *cam);
// True when the polygon's clip points lie wholly outside one of the camera's frustum planes, or
// beyond its fade distance while the atmosphere or the camera's culling depth is on.
bool card3d_is_culled(const camera *cam, const double *clip_points, int count, const polygon *poly);
// Queues a world polygon of `count` clip points (world space): 0, or 1 when it is culled. A polygon
// of a node lying wholly inside the view (`node_inside`) is not tested.
int card3d_draw_polygon(const camera *cam, const double *clip_points, int count, const polygon *poly,
                        int node_inside);
// Sends what is queued and presents the picture into the window.
void card3d_after_each_render();
