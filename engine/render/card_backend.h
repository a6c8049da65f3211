#pragma once
// What the renderer asks of the 3D card. The card service draws with the renderer's walk and
// pipeline, so the renderer does not include the card: the engine's wiring hands the card's
// functions in once, at the start (life/engine_wiring.cpp). None is called while the card is off.
#include "vxplatform/windows.h"

struct bitmap_texture;
struct camera;
struct polygon;

struct card_backend {
    // 0 when the frame may be drawn, -1 when it is skipped (no camera, no window, an iconic window).
    int (*begin_frame)(vxp::window_id window, camera *cam) = nullptr;
    // Queues a world polygon of `count` clip points (world space): 0, or 1 when it is culled. A
    // polygon of a node lying wholly inside the view (`node_inside`) is not tested.
    int (*draw_polygon)(const camera *cam, const double *clip_points, int count, const polygon *poly,
                        int node_inside) = nullptr;
    // Draws every layer polygon of the list at the front.
    void (*draw_layers)(const polygon *first) = nullptr;
    // Sends what is queued and presents the picture into the window.
    void (*end_frame)() = nullptr;
    // Turbo mode's vertex buffers: whether they are built, building them, drawing them.
    bool (*buffers_built)() = nullptr;
    int (*build_buffers)() = nullptr;
    void (*draw_buffers)() = nullptr;
    // The size of the card's picture in pixels.
    int (*render_width)() = nullptr;
    int (*render_height)() = nullptr;
    // Draws a bitmap over the rectangle of the picture at `corner` (fractions of it) of `size`, with
    // the texture rectangle from `start` to `end`, far behind the world: 0, or -1 when nothing was.
    int (*draw_background_rect)(bitmap_texture *bitmap, const double corner[2], const double size[2],
                                const double start[2], const double end[2]) = nullptr;
};

extern card_backend card_back_end;
