#include "life/frame_render.h"

#include "core/camera/camera.h"
#include "core/frame/checks.h"
#include "core/frame/world_status.h"
#include "life/engine_life.h"
#include "core/lights/light.h"
#include "life/speed_database_build.h"
#include "core/log/report.h"
#include "render/render_profiling.h"
#include "core/settings/engine_settings.h"
#include "core/objects/dynamic_object.h"
#include "core/world/world_state.h"
#include "motion/motion.h"
#include "render/rendering_manager.h"
#include "services/card/card3d.h"
#include "services/sound/sound_manager.h"
#include "vxplatform/clock.h"
#include "vxplatform/keys.h"

frame_timing_record frame_timing;

void reset_frame_timing() { frame_timing = frame_timing_record{}; }

void update_computer_speed_factor(double interval) {
    frame_timing_record &t = frame_timing;
    if (t.ring_full) t.interval_sum -= t.intervals[t.ring_position];
    t.intervals[t.ring_position] = interval;
    t.interval_sum += interval;
    int entries = t.ring_full ? speed_ring_size : t.ring_position + 1;
    if (++t.ring_position == speed_ring_size) {
        t.ring_position = 0;
        t.ring_full = 1;
    }
    t.computer_speed_factor = t.ring_full ? t.interval_sum * 0.0002 : t.interval_sum / entries * 0.01;
}

namespace {

// A key that went down since it was last asked about and is still down.
bool key_struck(int key) {
    const unsigned short state = static_cast<unsigned short>(vxp::async_key_state(key));
    return (state & 0x8000u) && (state & 0x0001u);
}

// The engine's own keys, held with Alt and Ctrl during a frame.
void read_hot_keys() {
    if (!(vxp::async_key_state(vxp::key_alt) & 0x8000) || !(vxp::async_key_state(vxp::key_control) & 0x8000)) return;
    card_settings_record &card = render_settings.card;
    if (key_struck('V')) {
        // V leaves the card, or starts it in a window (card3d_reinit hides the driver dialog).
        if (engine_settings.card_3d) {
            card3d_close();
        } else {
            card.full_screen = 0;
            card3d_reinit(0);
        }
    } else if (key_struck('F')) {
        // F leaves the full-screen card, or starts it full screen at 800 x 600. A windowed card is
        // left first, since leaving clears the full-screen switch.
        const bool was_full_screen = engine_settings.card_3d && card.full_screen;
        card3d_close();
        if (!was_full_screen) {
            card.requested_width = 800;
            card.requested_height = 600;
            card.full_screen = 1;
            card3d_reinit(0);
        }
    } else if (key_struck('R')) {
        render_settings.show_frames_per_second = 1;
    }
}

}  // namespace

int engine_render_frame(vxp::window_id window, std::uint32_t camera_handle, const char *caller) {
    if (!world_status.loaded) return -1;
    static kept_chunk render_chunk, cycle_chunk;
    start_kept_chunk(render_chunk, render_call_chunk);
    frame_timing_record &t = frame_timing;
    const std::uint32_t now = vxp::tick_count();
    t.last_program_cycle_time = t.first_frame ? 0 : static_cast<int>(now - t.previous_frame_start);
    if (!t.first_frame) end_kept_chunk(cycle_chunk);
    update_computer_speed_factor(t.last_program_cycle_time);
    start_kept_chunk(cycle_chunk, program_cycle_chunk);
    t.first_frame = 0;
    t.previous_frame_start = now;
    t.frame_start = now;
    render_settings.polygons_drawn = 0;

    // Every early return ends the frame's profiler chunk.
    auto fail = [&]() {
        end_kept_chunk(render_chunk);
        return -1;
    };
    if (window == 0 || window == engine_settings.default_window) {
        if (window == 0) window = create_default_rendering_window();
        show_default_rendering_window();
    } else {
        hide_default_rendering_window();
    }
    if (!vxp::is_window(window)) {
        reportf("%s: not a window\n", caller);
        return fail();
    }
    t.current_window = window;
    // No message queue here: nothing to validate before painting.
    read_hot_keys();
    camera *cam = camera_handle ? checked_record<camera>(camera_handle, caller) : world_lists.cameras;
    if (!cam) {
        if (!camera_handle) reportf("%s: the world has no camera\n", caller);
        return fail();
    }
    if (!cam->frustum_up_to_date) camera_update_frustum(cam);
    // Viewer mode: objects and cameras advance by their chase codes, the keyboard navigator ticks,
    // and the objects are put back into the BSP tree.
    motion_frame_step();
    light_activate_all_automatic(world_lists.lights);
    set_current_camera(cam);
    pvs_frame_step(cam->camera_to_world + 12);
    render_frame(window, cam);
    // A card the display made the engine leave comes back after the frame.
    if (card3d_switch_request) {
        card3d_switch_request = 0;
        card3d_init(0);
    }
    // The objects' due events fire once per drawn frame.
    if (!world_status.editor_mode) dynamic_do_event();
    // The sounds follow the camera (nothing happens while sound has not been started).
    sound_update_listener();
    t.last_render_execution_time = static_cast<int>(vxp::tick_count() - t.frame_start);
    end_kept_chunk(render_chunk);
    return 0;
}
