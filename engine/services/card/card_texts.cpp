/*
 * Writes status lines onto the back buffer: either the frame rate with polygon counts, or a banner
 * for the first frames. The rate is measured by the drawing itself, as each call that shows it
 * counts one frame and the result is kept between calls.
 */
#include "services/card/card_texts.h"

#include <cstdint>
#include <cstdio>

#include "core/world/world_state.h"
#include "services/card/card3d.h"
#include "services/card/card_back_buffer.h"
#include "services/card/card_pipeline.h"
#include "vxplatform/clock.h"
#include "vxplatform/gdi.h"

namespace {
// Frames counted for the rate, and when the count began.
int fps_frames = 0;
std::uint32_t fps_since = 0;
bool fps_started = false;
double fps_rate = 0;

// The rate over the last second or more; the count restarts each time it is taken.
double frames_per_second() {
    const std::uint32_t now = vxp::tick_count();
    ++fps_frames;
    // The first call only starts the clock, so the rate shown is 0 until more than a second has
    // passed.
    if (!fps_started) fps_since = now, fps_started = true;
    // Unsigned subtraction stays right when the tick counter wraps past zero.
    const std::uint32_t elapsed = now - fps_since;
    if (elapsed > 1000) {
        // 90 frames over 1500 ms give 90 * 1000 / 1500 = 60.
        fps_rate = fps_frames * 1000.0 / elapsed;
        fps_frames = 0;
        fps_since = now;
    }
    return fps_rate;
}

}  // namespace

void card3d_draw_texts() {
    const bool rate = render_settings.show_frames_per_second != 0;
    // Returns before a drawing context is taken, so frames without text skip that work.
    if (!rate && card3d.frames_since_start > card3d_banner_frames) return;
    const vxp::gdi_id dc = card3d_get_back_buffer_dc();
    if (!dc) return;
    const vxp::colour red = vxp::make_colour(255, 0, 0);
    if (rate) {
        char line[160];
        std::snprintf(line, sizeof line, "vornix. %7.02f fps (%dx%dx%d)", frames_per_second(), card3d.render_width,
                      card3d.render_height, 16);
        vxp::text_out(dc, 0, 0, line, red);
        const int polygons = card3d.pipe ? card3d.pipe->frame_polygons : 0;
        if (speed_database.active)
            std::snprintf(line, sizeof line, "Number of drawn polygons: %d  Speed Database enabled: %d", polygons,
                          speed_database.visible_count);
        else
            std::snprintf(line, sizeof line, "Number of drawn polygons: %d  no Speed Database info", polygons);
        vxp::text_out(dc, 0, 20, line, red);
    } else {
        vxp::text_out(dc, 0, 0, card3d_banner, red);
    }
    // Every path that obtained the context comes through here to give it back.
    card3d_release_back_buffer_dc(dc);
}
