/*
 * Renders a frame for a window and camera and returns a status or a handle to the picture. The
 * plain render goes straight to engine_render_frame; those returning a handle go through
 * render_kept. The timing getters read what frame_timing already holds and measure nothing.
 */
#include "core/life/frame_render.h"
#include "render/rendering_manager.h"
#include "vornix_impl_frame.h"

namespace {

// Renders with the copy to the window held back, so the picture stays in the memory DC.
int render_kept(const char *export_name, std::uint32_t window, vornix_handle camera) {
    // The flag is shared, so it is set back to 1 after a failed render too; otherwise later plain
    // renders would not reach the window.
    blitting_enabled = 0;
    const int result = engine_render_frame(window, camera, export_name);
    blitting_enabled = 1;
    return result;
}

}  // namespace

namespace vornix_impl {

int VORNIX_engine_render(const char *export_name, uint32_t window, vornix_handle camera) {
    return engine_render_frame(window, camera, export_name);
}

uint32_t VORNIX_engine_render_on_dc(const char *export_name, uint32_t window, vornix_handle camera) {
    // The meaning of 0 flips here: from render_kept it is success, from this export it is failure.
    return render_kept(export_name, window, camera) == 0 ? rendering_manager.memory_dc : 0;
}

uint32_t VORNIX_engine_render_on_memCDC(const char *export_name, uint32_t window, vornix_handle camera) {
    return render_kept(export_name, window, camera) == 0 ? rendering_manager.memory_dc : 0;
}

uint32_t VORNIX_engine_render_on_bitmap(const char *export_name, uint32_t window, vornix_handle camera) {
    return render_kept(export_name, window, camera) == 0 ? rendering_manager.dib : 0;
}

int VORNIX_engine_bitblt(const char *) { return bitblt_rendering(); }

double VORNIX_engine_get_computer_speed_factor(const char *) { return frame_timing.computer_speed_factor; }

int VORNIX_engine_get_last_program_cycle_time(const char *) { return frame_timing.last_program_cycle_time; }

int VORNIX_engine_get_last_render_execution_time(const char *) { return frame_timing.last_render_execution_time; }

}  // namespace vornix_impl
