#pragma once
// One frame on the card: the view and projection of the camera, the world's polygons as triangle
// lists, and the picture presented into the window.
#include "vxplatform/windows.h"

struct camera;
struct polygon;

// The card's row-vector view matrix of the camera (engine x, y, z become the card's y, z, -x).
void card3d_view_matrix(const camera *cam, float m[16]);

// 0 when the frame may be drawn, -1 when it is skipped (no camera, no window, an iconic window).
int card3d_before_each_render(vxp::window_id window, camera *cam);
// Queues a world polygon of `count` clip points (world space); 0.
int card3d_draw_polygon(const camera *cam, const double *clip_points, int count, const polygon *poly);
// Sends what is queued and presents the picture into the window.
void card3d_after_each_render();
