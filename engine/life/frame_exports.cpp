#include <algorithm>
#include <climits>
#include <cmath>

#include "core/camera/camera.h"
#include "core/frame/checks.h"
#include "core/frame/handle_table.h"
#include "life/frame_render.h"
#include "core/profiler/profiler.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"
#include "render/rendering_manager.h"
#include "services/card/card3d.h"
#include "services/card/card_back_buffer.h"
#include "vornix_impl_frame.h"

namespace {

// 1 when the card's last picture was copied into the memory DC: the next blit shows that copy.
int card_copied_to_memory = 0;
// The bitmap the last render-on-bitmap on the card made (the next one deletes it).
vxp::gdi_id card_bitmap = 0;

// One frame, drawn as two eyes on the card in a stereoscopic mode: the first eye as the camera
// stands, kept on the card; the second eye, the camera moved sideways by the eye distance, added
// over it. The card filters each eye's colours.
int render_eyes(vxp::window_id window, std::uint32_t camera_handle, const char *caller) {
    render_settings_record &r = render_settings;
    if (r.stereoscopic_mode == 0 || !engine_settings.card_3d) return engine_render_frame(window, camera_handle, caller);
    if (r.eye_distance == 0) {
        const int mode = r.stereoscopic_mode;
        r.stereoscopic_mode = 0;
        const int result = engine_render_frame(window, camera_handle, caller);
        r.stereoscopic_mode = mode;
        return result;
    }
    const int present = card3d.present;
    card3d.stereo = 1;
    card3d.present = 0;
    r.second_eye = 0;
    int result = engine_render_frame(window, camera_handle, caller);
    if (result == 0 && engine_settings.card_3d) {
        camera *cam = camera_handle ? lookup<camera>(camera_handle) : world_lists.cameras;
        const unsigned char on_top = r.render_on_top;
        r.second_eye = 1;
        r.render_on_top = 1;
        card3d.present = present;
        const double aside[3] = {0, -r.eye_distance, 0}, back[3] = {0, r.eye_distance, 0};
        if (cam) camera_move(cam, aside, CAMERA_SPACE);
        result = engine_render_frame(window, camera_handle, caller);
        if (cam) camera_move(cam, back, CAMERA_SPACE);
        r.render_on_top = on_top;
        r.second_eye = 0;
    }
    card3d.stereo = 0;
    card3d.present = present;
    return result;
}

// Renders with the copy to the window held back, so the picture stays in the memory DC (or, on
// the card, in the card's back buffer).
int render_kept(const char *export_name, std::uint32_t window, vornix_handle camera) {
    blitting_enabled = 0;
    card3d.present = 0;
    card_copied_to_memory = 0;
    const int result = render_eyes(window, camera, export_name);
    card3d.present = 1;
    blitting_enabled = 1;
    return result;
}

// The profiler's mean of one of the frame's chunks in microseconds (0, reported, when unmeasured).
int profiler_average(const char *chunk_name) {
    return static_cast<int>(std::min<long long>(get_chunk_average_speed(find_chunk_by_name(chunk_name)), INT_MAX));
}

}  // namespace

namespace vornix_impl {

int VORNIX_engine_render(const char *export_name, uint32_t window, vornix_handle camera) {
    card_copied_to_memory = 0;
    return render_eyes(window, camera, export_name);
}

uint32_t VORNIX_engine_render_on_dc(const char *export_name, uint32_t window, vornix_handle camera) {
    if (render_kept(export_name, window, camera) != 0) return 0;
    // On the card the caller draws on the back buffer itself; a blit or the next frame takes it back.
    if (engine_settings.card_3d) return card3d_get_back_buffer_dc();
    return rendering_manager.memory_dc;
}

uint32_t VORNIX_engine_render_on_memCDC(const char *export_name, uint32_t window, vornix_handle camera) {
    if (render_kept(export_name, window, camera) != 0) return 0;
    if (engine_settings.card_3d) {
        if (!card3d_copy_back_buffer_to_memory_dc(rendering_manager.memory_dc)) return 0;
        card_copied_to_memory = 1;
    }
    return rendering_manager.memory_dc;
}

uint32_t VORNIX_engine_render_on_bitmap(const char *export_name, uint32_t window, vornix_handle camera) {
    if (!engine_settings.card_3d) return render_kept(export_name, window, camera) == 0 ? rendering_manager.dib : 0;
    const vxp::gdi_id back = VORNIX_engine_render_on_dc(export_name, window, camera);
    if (!back) return 0;
    // A new bitmap of the picture's size holds a copy; the one the previous call made goes.
    vxp::picture_view view;
    if (!vxp::get_dc_picture(back, view)) return 0;
    if (card_bitmap) vxp::delete_object(card_bitmap);
    card_bitmap = vxp::create_bitmap(view.width, view.height, 16);
    const vxp::gdi_id dc = vxp::create_compatible_dc(back);
    const vxp::gdi_id first = vxp::select_object(dc, card_bitmap);
    const bool copied = card_bitmap && first && vxp::bit_blt(dc, 0, 0, view.width, view.height, back, 0, 0);
    if (first) vxp::select_object(dc, first);
    vxp::delete_dc(dc);
    if (!copied) {
        if (card_bitmap) vxp::delete_object(card_bitmap);
        card_bitmap = 0;
    }
    return card_bitmap;
}

int VORNIX_engine_bitblt(const char *) {
    if (!engine_settings.card_3d || card_copied_to_memory) return bitblt_rendering();
    // What the caller drew on the back buffer goes back to the card, which then shows the frame.
    card3d_release_back_buffer_dc(card3d_handed_out_dc());
    card3d_present();
    return 1;
}

double VORNIX_engine_get_computer_speed_factor(const char *) { return frame_timing.computer_speed_factor; }

int VORNIX_engine_get_last_program_cycle_time(const char *) { return frame_timing.last_program_cycle_time; }

int VORNIX_engine_get_last_render_execution_time(const char *) { return frame_timing.last_render_execution_time; }

int VORNIX_engine_get_average_program_cycle_time(const char *) { return profiler_average(program_cycle_chunk); }

int VORNIX_engine_get_average_render_execution_time(const char *) { return profiler_average(render_call_chunk); }

int VORNIX_engine_advance_objects_automatically(const char *export_name, int yes_or_no) {
    if (const int answer = viewer_mode_guard(export_name)) return answer;
    return motion_settings.advance_objects_automatically = yes_or_no;
}

int VORNIX_engine_advance_cameras_automatically(const char *, int yes_or_no) {
    return motion_settings.advance_cameras_automatically = yes_or_no;
}

void VORNIX_engine_show_frames_per_second_rate(const char *, int yes_or_no) {
    render_settings.show_frames_per_second = yes_or_no != 0;
}

void VORNIX_engine_render_on_top_of_previous_rendering(const char *, int yes_or_no) {
    render_settings.render_on_top = yes_or_no != 0;
}

}  // namespace vornix_impl
