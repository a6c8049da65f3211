/*
 * Answers the host's calls that concern the engine as a whole: its default rendering window, its
 * priority settings and its closing. The window calls start the engine first, so a host may make
 * them before anything else. Those that need the window's id get it through one helper and answer
 * with a warning box when there is none. Closing runs in a fixed order, from the card through
 * progress, multiplayer and sound to the engine's own shutdown.
 */
#include <string>

#include "life/engine_life.h"
#include "core/settings/engine_settings.h"
#include "core/log/host_progress.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/world/world_state.h"
#include "services/multiplayer/multiplayer.h"
#include "services/card/card3d.h"
#include "services/sound/sound_manager.h"
#include "vornix_impl_life.h"
#include "vxplatform/clock.h"

namespace {

// Starts the engine and makes the default window; 0 when it cannot be made.
vxp::window_id started_default_window() {
    // The engine must be started before the window is made.
    engine_init_once();
    return create_default_rendering_window();
}

// The result is whatever the warning box answers, passed on as the export's own.
int internal_error(const char *export_name) {
    return show_warning_box((std::string(export_name) + ":\nInternal Error\n").c_str());
}

// The closing progress: "Exiting" from 1 % to 100 % in about one second.
void show_closing_progress() {
    log_window.progress = 0;
    log_window.visible = 1;
    log_window.target = 100;
    log_window_set_progress_caption("Exiting");
    for (int step = 0; step < 100; ++step) {
        // Raised before the draw, so the log window shows 1 on the first pass and 100 on the last,
        // matching the step + 1 given to the host.
        ++log_window.progress;
        log_window_update_progress();
        host_progress_advance(step + 1, 100);
        vxp::sleep_ms(10);
    }
    log_window_set_progress_caption("General");
}

}  // namespace

namespace vornix_impl {

uint32_t VORNIX_engine_get_default_rendering_window_hwnd(const char *) {
    engine_init_once();
    create_default_rendering_window();
    show_default_rendering_window();
    return engine_settings.default_window;
}

int VORNIX_engine_maximize_default_rendering_window(const char *export_name) {
    const vxp::window_id window = started_default_window();
    if (!window) return internal_error(export_name);
    show_default_rendering_window();
    return vxp::maximize_window(window) ? 1 : 0;
}

// Makes no window, unlike the neighbouring calls: it starts the engine and hides.
void VORNIX_engine_minimize_default_rendering_window(const char *) {
    engine_init_once();
    hide_default_rendering_window();
}

int VORNIX_engine_set_default_rendering_window_title(const char *export_name, const char *title) {
    const vxp::window_id window = started_default_window();
    if (!window) return internal_error(export_name);
    show_default_rendering_window();
    // A null title gives an empty one.
    return vxp::set_window_title(window, title ? title : "") ? 1 : 0;
}

int VORNIX_engine_set_default_rendering_window_size(const char *export_name, int x, int y, int width, int height) {
    const vxp::window_id window = started_default_window();
    if (!window) return internal_error(export_name);
    show_default_rendering_window();
    return vxp::move_window(window, x, y, width, height) ? 1 : 0;
}

uint32_t VORNIX_engine_get_logo(const char *) {
    engine_init_once();
    return 0;  // the log window has no logo picture
}

// Keeps both values in the engine settings and hands thread_priority straight back.
int VORNIX_engine_set_thread_priority(const char *, int priority_class, int thread_priority) {
    engine_settings.priority_class = priority_class;
    engine_settings.thread_priority = thread_priority;
    return thread_priority;
}

int VORNIX_engine_close(const char *) {
    // Set before the teardown starts, so the steps below run with the world already marked as
    // closing.
    engine_state.world.closing = 1;
    // The card goes first: its textures belong to the bitmaps the close frees.
    card3d_shutdown();
    show_closing_progress();
    multiplayer_close();
    sound_manager_close();
    return engine_shutdown();
}

}  // namespace vornix_impl
