/*
 * Moves the engine between software drawing and drawing on the card. A start goes in a fixed
 * order: window, framework and device, record, state pipeline, bitmaps, fog. A close takes the
 * bitmaps and the pipeline down before the device they were used with. What is open is held in
 * card3d, while engine_settings.card_3d is set at the end of a successful start and cleared by the
 * close. The filtering and antialias functions store their setting even with the card off, and the
 * next start sends it.
 */
#include "services/card/card3d.h"

#include <cstdio>
#include <cstring>

#include "core/log/engine_log_text.h"
#include "core/system/library_path.h"
#include "core/log/log_files.h"
#include "core/log/report.h"
#include "core/objects/dynamic_object.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"
#include "render/rendering_manager.h"
#include "services/card/card_back_buffer.h"
#include "services/card/card_caps_file.h"
#include "services/card/card_devices.h"
#include "services/card/card_errors.h"
#include "services/card/card_framework.h"
#include "services/card/card_pipeline.h"
#include "services/card/card_textures.h"
#include "services/card/card_turbo.h"

card3d_record card3d;
int card3d_switch_request = 0;
int card3d_stereo_filter = 1;

namespace {
card_framework framework;

// A reference to the shared settings, so what is written through it outlasts a close, which resets
// card3d.
card_settings_record &settings() { return render_settings.card; }

// The pipeline was built on a reference to the device, so it is deleted before the framework is
// destroyed. Deleting a null pipe does nothing, so a device without a pipeline can be released
// too.
void release_device() {
    delete card3d.pipe;
    card3d.pipe = nullptr;
    card3d_destroy_framework(framework);
    card3d.device = nullptr;
}
}  // namespace

std::string card_library_path() { return library_beside_engine("VORNIX_CARD_LIBRARY", "libvxcard.so"); }

int card3d_init(vxp::window_id window) {
    // When the card is already on this succeeds and ignores the window passed in; moving to
    // another window takes card3d_reinit.
    if (engine_settings.card_3d) return 0;
    if (!window) window = rendering_manager.window ? rendering_manager.window : engine_settings.default_window;
    vxp::window_state state;
    // The call also fills state, whose position is recorded further down.
    if (!window || !vxp::get_window(window, state)) {
        report_error(1, "card3d_init: there is no window to render into");
        return -1;
    }
    card_settings_record &s = settings();
    if (card3d_start(window, framework) != 0) return -1;
    vxcard::device *device = framework.device;
    const int width = framework.width, height = framework.height;
    card3d.device = device;
    card3d.caps = device->caps();
    card3d.window = window;
    card3d.window_x = state.x, card3d.window_y = state.y;
    card3d.render_width = width, card3d.render_height = height;
    // Any mode other than 0 is stored as 1, so the mode number itself has to be read from
    // render_settings.
    card3d.device_zbuffer = render_settings.zbuffer_mode ? 1 : 0;
    card3d.frames_since_start = 0;
    card3d.present = 1;
    if (!card3d.caps.texture_alpha)
        write_engine_log_text("3D card: Alph test is not support. Transparent bitmaps might not work");
    card3d_write_caps_file(&card3d.caps, device->software());
    card3d.pipe = new card_pipeline(*device);
    // Antialiasing needs both the setting and the capability. The pipeline must exist before the
    // fog update below, which returns at once without one.
    card3d.pipe->send_initial_states(s.bilinear[0], s.bilinear[1], s.antialias && card3d.caps.antialias);
    card3d_load_bitmaps();
    card3d_update_fog();
    // Buffers written before the bitmaps had textures are written again.
    buff3d_free_all_buffers();
    // Set after the last step, so the failing returns above leave the engine in software mode.
    engine_settings.card_3d = 1;
    return 0;
}

void card3d_close() {
    // Both are checked so that a device opened while card_3d is still 0 is closed as well.
    if (!engine_settings.card_3d && !card3d.device) return;
    render_settings.card.full_screen = 0;
    card3d_switch_request = 0;
    card3d_free_back_buffer();
    // The objects are placed in the tree again by the next frame.
    dynamic_clear_bsp_lists(world_lists.dynamic_objects, 0);
    card3d_release_bitmaps();
    release_device();
    // Puts the fields back to their defaults, last_fog_colour to 0xFFFFFFFF for example. This has
    // to follow release_device, which needs the pipe pointer to delete it.
    card3d = card3d_record{};
    engine_settings.card_3d = 0;
    rendering_manager_sizes_changed();
}

int card3d_reinit(vxp::window_id window) {
    card3d_close();
    // The user's choice is put back after the start, whether that succeeded or not.
    const unsigned char hide = settings().hide_driver_dialog;
    settings().hide_driver_dialog = 1;
    const int result = card3d_init(window);
    settings().hide_driver_dialog = hide;
    return result;
}

void card3d_shutdown() {
    // The device has to be gone before the library it came from is unloaded.
    card3d_close();
    card3d_forget_bitmaps();
    card3d_free_driver_list();
    card3d_unload_device_library();
}

void card3d_set_texture_filtering(bool stage0, bool stage1) {
    settings().bilinear[0] = stage0, settings().bilinear[1] = stage1;
    if (card3d.pipe && card3d.caps.bilinear) card3d.pipe->set_default_filtering(stage0, stage1);
}

void card3d_set_antialias_state(bool on) {
    settings().antialias = on;
    if (card3d.pipe) card3d.pipe->set_state(vxcard::state::antialias, on && card3d.caps.antialias ? 1 : 0);
}

void card3d_update_fog() {
    if (!card3d.pipe) return;
    const unsigned char *rgb = render_settings.atmosphere_rgb;
    // Packs the bytes as 0xRRGGBB: 18, 52, 86 (hex 12, 34, 56) become 0x123456.
    const unsigned int colour = static_cast<unsigned int>(rgb[0]) << 16 | rgb[1] << 8 | rgb[2];
    card3d.last_fog_colour = colour;
    card_pipeline &pipe = *card3d.pipe;
    const bool on = render_settings.atmospheric_effect_intensity != 0;
    if (card3d.caps.vertex_fog) {
        if (on) {
            pipe.set_state(vxcard::state::fog_table_mode, vxcard::fog_none);
            pipe.set_state(vxcard::state::fog_colour, colour);
            pipe.set_state(vxcard::state::fog_enable, 1);
            card3d.vertex_fog_on = 1;
        } else if (card3d.vertex_fog_on) {
            // Sent when fog was switched on earlier, so calls with the effect at 0 cost no state
            // change after the first.
            pipe.set_state(vxcard::state::fog_enable, 0);
            card3d.vertex_fog_on = 0;
        }
    } else if (card3d.caps.table_fog) {
        if (!on) {
            pipe.set_state(vxcard::state::fog_enable, 0);
            card3d.table_fog_on = 0;
        } else if (card3d.caps.w_fog) {
            // Fog by eye depth, from a twentieth of the world's mean fade distance to all of it.
            const float end = static_cast<float>(world_lists.average_fade_distance);
            // A mean distance of 2000 gives fog from 100 to 2000. The two floats are passed below
            // as their bit patterns, since converting them to integers would change the values
            // sent.
            const float start = 0.05f * end;
            std::uint32_t start_bits, end_bits;
            std::memcpy(&start_bits, &start, sizeof start_bits);
            std::memcpy(&end_bits, &end, sizeof end_bits);
            pipe.set_state(vxcard::state::fog_enable, 1);
            pipe.set_state(vxcard::state::fog_colour, colour);
            pipe.set_state(vxcard::state::fog_table_mode, vxcard::fog_linear);
            pipe.set_state(vxcard::state::fog_start, start_bits);
            pipe.set_state(vxcard::state::fog_end, end_bits);
            card3d.table_fog_on = 1;
        }
    }
}

int card3d_get_render_width() { return card3d.device ? card3d.render_width : 0; }
int card3d_get_render_height() { return card3d.device ? card3d.render_height : 0; }
