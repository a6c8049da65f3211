/*
 * Turns a pixel budget into a picture size and keeps the camera, the DIB and the renderer's
 * picture buffer at that size. The quality functions lead to set_camera_resolution, which resizes
 * the camera, rebuilds the DIB from the camera's new size and lets renderer.picture adopt its
 * pixels, in that order. set_active_camera sizes the camera and raises size_changed, but makes no
 * DIB itself. The functions share the global rendering_manager record, whose window size
 * set_active_camera measures.
 */
#include "render/rendering_manager.h"

#include <cmath>
#include <climits>
#include <cstdio>

#include "core/camera/camera.h"
#include "core/frame/handle_table.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "render/renderer_state.h"
#include "vxplatform/sound.h"

rendering_manager_record rendering_manager;

namespace {

// The integer part of x + 0.5, held within the int range.
int round_half_up(double x) {
    const double r = std::floor(x + 0.5);
    // The negated test also catches NaN, which fails every ordered comparison and becomes 0. Both
    // range checks come before the cast because converting an out-of-range double to int is
    // undefined.
    if (!(r > INT_MIN)) return r != r ? 0 : INT_MIN;
    return r >= INT_MAX ? INT_MAX : static_cast<int>(r);
}

long long window_area() {
    // Widened before the multiplication, so the product is not formed in int, where it could
    // overflow.
    return static_cast<long long>(rendering_manager.window_width) * rendering_manager.window_height;
}

camera *bound_camera() { return lookup<camera>(rendering_manager.camera); }

// The picture of `quality` pixels at the aspect ratio width : height.
void picture_size(int quality, int width, int height, int *w, int *h) {
    // The width is the square root of budget times aspect, and the height follows from the rounded
    // width: 307200 at 1600 x 1200 gives sqrt(409600) = 640, then 640 / 1.333 = 480.
    const double aspect = static_cast<double>(width) / height;
    const double area = quality * aspect;
    *w = round_half_up(area > 0 ? std::sqrt(area) : 0.0);
    *h = round_half_up(*w / aspect);
    // A budget at or below zero still gives a picture: at least one pixel each way.
    if (*w < 1) *w = 1;
    if (*h < 1) *h = 1;
}

void forget_picture_pixels() {
    free_draw_buffer(&renderer.picture);
    init_draw_buffer(&renderer.picture, 2);
}

void release_picture() {
    rendering_manager_record &m = rendering_manager;
    // The old bitmap goes back into the DC first, so the DIB is no longer selected when it is
    // deleted; GDI does not delete a bitmap that a DC still holds.
    if (m.memory_dc) {
        vxp::select_object(m.memory_dc, m.previous_bitmap);
        vxp::delete_dc(m.memory_dc);
        m.memory_dc = m.previous_bitmap = 0;
    }
    if (m.dib) vxp::delete_object(m.dib);
    m.dib = 0;
    m.dib_bits = nullptr;
    // The picture buffer only adopted the picture's pixels: it must not keep drawing into them
    // after they are gone (a picture the platform refuses leaves no pixels until the next one).
    forget_picture_pixels();
}

}  // namespace

int blitting_enabled = 1;

void reset_rendering_manager() {
    // Must come before the assignment below, which clears the handles needed to free the DC and
    // the picture.
    release_picture();
    rendering_manager = rendering_manager_record{};
    blitting_enabled = 1;
}

void create_dib_section() {
    // Released before the checks, so an early return leaves dib_bits null, which is how
    // set_camera_resolution learns that there is no picture.
    release_picture();
    rendering_manager_record &m = rendering_manager;
    camera *c = bound_camera();
    if (!c) return;
    // A top-down 16-bit 5-6-5 picture whose rows are padded to an even number of pixels.
    m.dib = vxp::create_bitmap(c->width, c->height, 16);
    vxp::picture_view view;
    if (!m.dib || !vxp::get_bitmap(m.dib, view)) {
        m.dib = 0;
        return;
    }
    m.dib_bits = view.pixels;
    m.memory_dc = vxp::create_compatible_dc(0);
    m.previous_bitmap = vxp::select_object(m.memory_dc, m.dib);
}

void rendering_manager_sizes_changed() { rendering_manager.size_changed = 1; }

int set_active_camera(vxp::window_id window, camera *c) {
    // Set before the window is looked up, so the current camera changes even when the call then
    // returns -1.
    set_current_camera(c);
    vxp::window_state state;
    if (!vxp::get_window(window, state) || state.width == 0 || state.height == 0) return -1;
    rendering_manager_record &m = rendering_manager;
    const vornix_handle handle = c ? c->handle : 0;
    if (window != m.window || handle != m.camera || state.width != m.window_width || state.height != m.window_height) {
        m.window = window;
        m.camera = handle;
        m.size_changed = 1;
        m.window_width = state.width;
        m.window_height = state.height;
        int w = state.width, h = state.height;
        // The default budget of 307200 is below the area of a 1920 x 1080 window, so the picture
        // becomes 739 x 416; a budget at or above the area keeps w and h at the window's size.
        if (m.picture_quality < window_area()) picture_size(m.picture_quality, state.width, state.height, &w, &h);
        if (camera_set_size(c, w, h) != 0) {
            reportf("Rendering_manager::set_active_camera: failed to set new dimension for the camera\n");
            return -1;
        }
    }
    if (c && !c->frustum_up_to_date) camera_update_frustum(c);
    return 0;
}

int set_camera_resolution(int width, int height) {
    // The camera is resized first because create_dib_section takes the picture size from the bound
    // camera.
    if (camera_set_size(bound_camera(), width, height) != 0) {
        reportf("set_camera_resolution: failed\n");
        return -1;
    }
    if (rendering_manager.output_mode != 0) {
        reportf("set_camera_resolution: unknown directx mode !!! exiting\n");
        return 0;
    }
    create_dib_section();
    if (!rendering_manager.dib_bits) return 0;  // the next copy to the window reports and rebuilds
    // An odd width gets one more cell per row to match the padded DIB rows: 739 becomes 740. The
    // picture box set next has inclusive corners and leaves the extra column out.
    set_buffer_dimentions_advanced(&renderer.picture, width + (width & 1), height, 0, 1, rendering_manager.dib_bits);
    if (set_picture_box(&renderer.picture, 0, 0, width - 1, height - 1) == -1) {
        reportf("set_camera_resolution: mj_film set_picture_box() failed ()\n");
        char text[80];
        std::snprintf(text, sizeof text, "\t\tnew_width=%d\tnew_height=%d\n", width, height);
        write_engine_log_text(text);
        return -1;
    }
    return 0;
}

int set_camera_quality(int quality) {
    const rendering_manager_record &m = rendering_manager;
    if (m.window_width == 0 || m.window_height == 0) {
        reportf("Rendering_manager::set_camera_quality: size.cy==0 or cx==0 !!!\n");
        return 0;
    }
    int w, h;
    picture_size(quality, m.window_width, m.window_height, &w, &h);
    const int status = set_camera_resolution(w, h);
    if (status == -1) reportf("set_camera_quality: set_camera_resolution() failed\n");
    return status;
}

void set_picture_quality(int quality) {
    rendering_manager_record &m = rendering_manager;
    m.picture_quality = quality;
    // The budget is already stored at this point, so one given before a window and camera are
    // bound is used once set_active_camera sizes the camera.
    if (!m.window || !bound_camera()) return;
    if (quality < window_area()) {
        set_camera_quality(quality);
    } else if (set_camera_resolution(m.window_width, m.window_height) == -1) {
        reportf("set_picture_quality: set_camera_resolution() failed\n");
    }
}

void reapply_picture_quality(vxp::window_id window) {
    rendering_manager.window = window;
    set_picture_quality(rendering_manager.picture_quality);
    rendering_manager.size_changed = 0;
}

int increase_picture_quality() {
    rendering_manager_record &m = rendering_manager;
    if (m.picture_quality < window_area()) {
        // A small budget would round back to itself (4 x 1.1 gives 4): a step moves at least 1.
        int budget = round_half_up(m.picture_quality * 1.1);
        if (budget <= m.picture_quality) budget = m.picture_quality + 1;
        set_picture_quality(budget);
    } else {
        vxp::beep_default();
    }
    return m.picture_quality;
}

int decrease_picture_quality() {
    rendering_manager_record &m = rendering_manager;
    int budget = round_half_up(m.picture_quality * 0.9);
    // Small budgets can round back to themselves: 5 x 0.9 = 4.5 rounds to 5, so the step is forced
    // to 4. From 4 it is forced to 3 and then held at 4 with a beep. The INT_MIN test keeps the
    // subtraction from overflowing.
    if (budget >= m.picture_quality && m.picture_quality > INT_MIN) budget = m.picture_quality - 1;
    if (budget < smallest_picture_quality) {
        budget = smallest_picture_quality;
        vxp::beep_default();
    }
    set_picture_quality(budget);
    return m.picture_quality;
}
