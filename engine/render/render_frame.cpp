// The software picture of one frame: background, world, and the copy to the window.
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/frame/handle_table.h"
#include "core/log/report.h"
#include "render/card_backend.h"
#include "render/render_profiling.h"
#include "core/world/world_state.h"
#include "render/background/background.h"
#include "render/renderer_state.h"
#include "render/rendering_manager.h"
#include "core/settings/engine_settings.h"
#include "render/walk/world_walk.h"
#include "vxplatform/display.h"

namespace {

int bitblt_rendering_gdi() {
    rendering_manager_record &m = rendering_manager;
    if (!m.dib) {
        reportf("Rendering_manager::bitblt_rendering_gdi: internal error\n");
        set_picture_quality(m.picture_quality);
        return 0;
    }
    camera *c = lookup<camera>(m.camera);
    vxp::gdi_id dc = vxp::get_window_dc(m.window);
    static kept_chunk chunk;
    start_kept_chunk(chunk, "BitBlt GDI");
    if (c && (m.window_width != c->width || m.window_height != c->height))
        vxp::stretch_blt(dc, 0, 0, m.window_width, m.window_height, m.memory_dc, 0, 0, c->width, c->height);
    else
        vxp::bit_blt(dc, 0, 0, m.window_width, m.window_height, m.memory_dc, 0, 0);
    end_kept_chunk(chunk);
    const int released = vxp::release_dc(m.window, dc) ? 1 : 0;
    // The engine's own windows stand on the display: what they show is on the screen picture too.
    vxp::window_state state;
    if (vxp::get_window(m.window, state) && !state.host_owned) vxp::display_show_window(m.window);
    return released;
}

}  // namespace

int bitblt_rendering() {
    if (!blitting_enabled) return 0;
    if (rendering_manager.output_mode != 0) {
        reportf("Rendering_manager::bitblt_rendering invalid rendering mode\n");
        return 0;
    }
    return bitblt_rendering_gdi();
}

void render_frame(vxp::window_id window, camera *c) {
    if (!c) return;
    vxp::window_state state;
    if (!window || !vxp::get_window(window, state) || state.width == 0 || state.height == 0) return;
    rendering_manager_record &m = rendering_manager;
    if (m.size_changed || window != m.window || c->handle != m.camera || state.width != m.window_width ||
        state.height != m.window_height || m.picture_quality != m.last_frame_quality || !m.dib) {
        m.camera = c->handle;
        m.window_width = state.width;
        m.window_height = state.height;
        reapply_picture_quality(window);
        m.last_frame_quality = m.picture_quality;
    }
    // On the card the walk hands the polygons to the card, which draws the frame into the window.
    if (engine_settings.card_3d) {
        if (card_back_end.begin_frame(window, c) == 0) {
            bsp_node *root = world_lists.main_module ? world_lists.main_module->bsp_root : nullptr;
            // Without a z-buffer the painter's order puts the background first; with one it goes
            // last, where the depth test leaves it only the pixels the world did not cover.
            const bool zbuffer = render_settings.zbuffer_mode != 0;
            if (!zbuffer) draw_background(world_lists.current_background, nullptr, render_settings.background_pixel, c);
            draw_world(nullptr, root, c, world_lists.dynamic_objects);
            if (zbuffer) draw_background(world_lists.current_background, nullptr, render_settings.background_pixel, c);
            card_back_end.draw_layers(world_lists.layers);
            card_back_end.end_frame();
        }
        ++render_settings.frame_counter;
        return;
    }
    // A picture the platform refused (an absurd window size) leaves nothing to draw into.
    if (!m.dib_bits) return;
    // The background clears the picture to the background colour first.
    draw_background(world_lists.current_background, &renderer.picture, render_settings.background_pixel, c);
    bsp_node *root = world_lists.main_module ? world_lists.main_module->bsp_root : nullptr;
    draw_world(&renderer.picture, root, c, world_lists.dynamic_objects);
    bitblt_rendering();
    ++render_settings.frame_counter;
}
