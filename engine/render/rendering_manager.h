#pragma once
// The rendering manager: the one window and camera the software renderer draws for, the window's
// client size as last measured, and the pixel budget that sets the picture size. A picture of the
// window's aspect ratio holding at most `picture_quality` pixels is rendered and stretched onto the
// window; a budget at or above the window area renders at window size.
#include "vornix_types.h"
#include "vxplatform/gdi.h"
#include "vxplatform/windows.h"

struct camera;

constexpr int default_picture_quality = 307200;  // 640 x 480
constexpr int smallest_picture_quality = 4;

struct rendering_manager_record {
    int window_height = -1;  // client size at the last size check; -1 unknown
    int window_width = -1;
    int size_changed = 0;  // 1: the next frame rebuilds the picture
    int output_mode = 0;   // 0: the platform's device contexts, the only output
    int bits_per_pixel = 16;
    int red_bits = 5, green_bits = 6, blue_bits = 5;
    int original_colour_depth = 0;  // the display's depth at the engine's start, restored at shutdown
    // The camera is kept by handle: a camera freed with its world is then simply not found.
    vornix_handle camera = 0;
    vxp::window_id window = 0;
    int picture_quality = default_picture_quality;
    // The picture size the 3D card is asked for.
    int card_width = 0, card_height = 0;
    // The software picture: a 16-bit picture selected into a memory DC; the renderer's picture
    // buffer adopts its pixels.
    vxp::gdi_id memory_dc = 0;
    vxp::gdi_id dib = 0;
    vxp::gdi_id previous_bitmap = 0;
    void *dib_bits = nullptr;
    // The budget the previous software frame was sized with.
    int last_frame_quality = 0;
};

// 0 while a render-on-DC export keeps the picture in the memory DC for its caller.
extern int blitting_enabled;

extern rendering_manager_record rendering_manager;

// Puts the manager back as the library's load made it (the engine's shutdown), releasing its
// memory DC and picture.
void reset_rendering_manager();
// (Re)makes the picture and its memory DC at the bound camera's size.
void create_dib_section();
// One software picture of the world through the camera into the window: background, world, copy.
void render_frame(vxp::window_id window, camera *c);
// Copies the picture to the window (stretched when the sizes differ) unless blitting is disabled.
int bitblt_rendering();
// The next frame measures the window again and rebuilds the picture (after a load, or when the
// 3D card is left).
void rendering_manager_sizes_changed();

// Binds the window and the camera (the camera becomes the world's current one) and, when window,
// camera or client size changed, sizes the camera's picture from the budget. 0; -1 for a window
// that is gone or has an empty client area (nothing changes), or when the camera refuses the size.
int set_active_camera(vxp::window_id window, camera *c);
// Stores the budget and sizes the bound camera's picture from it (nothing more without a bound
// window and camera).
void set_picture_quality(int quality);
// Binds the window and applies the stored budget again; clears size changed.
void reapply_picture_quality(vxp::window_id window);
// The picture size of the budget at the window's aspect ratio: 0, or -1 as camera_set_size.
int set_camera_quality(int quality);
// Resizes the bound camera's picture: 0 or -1.
int set_camera_resolution(int width, int height);
// One step up (x 1.1, at least + 1) while the budget is below the window area, else a beep; one
// step down (x 0.9, at least - 1), never below 4 (a beep when held there). The new budget.
int increase_picture_quality();
int decrease_picture_quality();
