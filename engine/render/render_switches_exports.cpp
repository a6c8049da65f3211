// The renderer's switches: z-buffer, rendering times, the group to render, stereoscopic modes,
// collision switches, BSP parameters, patches, and the 3D card's switches.
#include <cmath>
#include <string>

#include "core/bsp/walk.h"
#include "core/frame/checks.h"
#include "core/groups/group.h"
#include "life/engine_life.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/objects/dynamic_object.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"
#include "render/rendering_manager.h"
#include "services/card/card3d.h"
#include "services/card/card_turbo.h"
#include "vornix_impl_render.h"
#include "vxplatform/display.h"

namespace {

// The names of the stereoscopic modes, for use before the engine's start has made its copies.
constexpr const char *stereoscopic_names[stereoscopic_mode_count] = {
    "Disabled", "Cyan-Red", "Red-Cyan", "Blue-Red", "Red-Blue", "Green-Red", "Red-Green"};

// The colour filter a mode uses: its own for 1 .. 6, that of mode 1 otherwise.
int stereoscopic_filter(int mode) { return mode >= 1 && mode <= 6 ? mode : 1; }

}  // namespace

namespace vornix_impl {

// ---- z-buffer ----

int VORNIX_engine_use_zbuffer(const char *, int use) {
    if (world_in_editor_mode()) return -1;
    // The objects are placed in the tree again by the next frame, for the new drawing order.
    dynamic_clear_bsp_lists(world_lists.dynamic_objects, 0);
    render_settings.zbuffer_mode = use == 1 ? 1 : 0;
    return 0;
}

int VORNIX_engine_is_zbuffer(const char *) { return render_settings.zbuffer_mode != 0 ? 1 : 0; }

// ---- rendering times ----

int VORNIX_engine_set_maximum_rendering_time(const char *, int time) {
    if (time >= 0) render_settings.maximum_rendering_time = time;
    return time;
}

int VORNIX_engine_set_minimum_rendering_time(const char *, int time) {
    if (time >= 0) render_settings.minimum_rendering_time = time;
    return time;
}

int VORNIX_engine_get_maximum_rendering_time(const char *) { return render_settings.maximum_rendering_time; }
int VORNIX_engine_get_minimum_rendering_time(const char *) { return render_settings.minimum_rendering_time; }

// ---- the group to render ----

void VORNIX_engine_set_group_to_render(const char *export_name, vornix_handle group_handle) {
    if (!group_handle) {
        world_lists.group_to_render = nullptr;
        return;
    }
    if (group *g = checked_record<group>(group_handle, export_name)) world_lists.group_to_render = g;
}

// ---- stereoscopic rendering ----

void VORNIX_engine_set_stereoscopic_mode(const char *, int mode, double eye_distance) {
    render_settings.stereoscopic_mode = mode;
    render_settings.eye_distance = eye_distance;
    card3d_stereo_filter = stereoscopic_filter(mode);
}

int VORNIX_engine_get_stereoscopic_mode(const char *) { return render_settings.stereoscopic_mode; }

const char *VORNIX_engine_get_stereoscopic_mode_name(const char *) {
    int mode = render_settings.stereoscopic_mode;
    // Outside the table the name is that of the filter in use.
    if (mode < 0 || mode >= stereoscopic_mode_count) mode = stereoscopic_filter(mode);
    const char *name = engine_settings.stereoscopic_names[mode];
    return name ? name : stereoscopic_names[mode];
}

int VORNIX_engine_switch_stereoscopic_mode(const char *export_name) {
    const int mode = render_settings.stereoscopic_mode;
    const int next = mode >= 0 && mode < 6 ? mode + 1 : 0;
    VORNIX_engine_set_stereoscopic_mode(export_name, next, render_settings.eye_distance);
    return next;
}

// ---- turbo mode ----

int VORNIX_engine_set_turbo_mode(const char *export_name, int on) {
    const int old = render_settings.turbo_mode;
    if (on == old) return on;
    (void)export_name;
    if (on) {
        render_settings.turbo_mode = on;
        return buff3d_build_all_buffers();
    }
    render_settings.turbo_mode = 0;
    buff3d_free_all_buffers();
    return old;
}

// ---- collision switches ----

void VORNIX_engine_ignore_back_faced_polygons_for_collision_detection(const char *, int ignore) {
    load_options.ignore_back_faced_polygons_for_collision = ignore ? 1 : 0;
}

void VORNIX_engine_ignore_dynamic_objects_for_collision_detection(const char *, int ignore) {
    load_options.ignore_dynamic_objects_for_collision = ignore ? 1 : 0;
}

// ---- BSP parameters ----

void VORNIX_engine_set_bsp_precision(const char *export_name, double precision) {
    // NaN and infinities would spread into every plane test of the tree builder.
    if (!(precision > 0) || !std::isfinite(precision)) {
        show_warning_box((std::string(export_name) + ": values must be bigger than 0.\n").c_str());
        return;
    }
    engine_init_once();
    bsp_precision = precision;
}

double VORNIX_engine_get_bsp_precision(const char *) { return bsp_precision; }

void VORNIX_engine_set_max_num_of_points_per_polygon(const char *, int max_points) {
    if (max_points <= 2) {
        show_warning_box("VORNIX_engine_max_num_of_points_per_polygon: values must be bigger than 2.\n");
        return;
    }
    engine_init_once();
    max_points_per_polygon = max_points;
    if (max_points < 100) split_polygons_in_all_modules(max_points);
}

int VORNIX_engine_get_max_num_of_points_per_polygon(const char *) { return max_points_per_polygon; }

// ---- patches and coordinates ----

void VORNIX_engine_set_patches_offset(const char *, double offset) { render_settings.patches_offset = offset; }
double VORNIX_engine_get_patches_offset(const char *) { return render_settings.patches_offset; }

int VORNIX_engine_set_coordinates_auto_correct_mode(const char *, int mode) {
    engine_settings.coordinates_auto_correct_mode = mode;
    return mode;
}

// ---- the 3D card ----

int VORNIX_engine_use_3D_accelerator_card(const char *export_name, int use) {
    (void)export_name;
    if (use == 1) {
        const int result = card3d_init(0);
        destroy_log_window();
        return result;
    }
    card3d_close();
    engine_settings.card_3d = 0;
    rendering_manager_sizes_changed();
    destroy_log_window();
    return 0;
}

int VORNIX_engine_is_3D_accelerator_card_used(const char *) { return engine_settings.card_3d ? 1 : 0; }

int VORNIX_engine_check_3d_hardware_support(const char *) { return 1; }

int VORNIX_engine_set_resolution(const char *, int width, int height, int bits_per_pixel) {
    engine_init_once();
    if (vxp::display_set_mode(width, height, bits_per_pixel) != 0) return -1;
    if (vxp::is_window(engine_settings.default_window)) {
        const vxp::display_mode mode = vxp::display_get_mode();
        vxp::move_window(engine_settings.default_window, 0, 0, mode.width, mode.height);
    }
    return 0;
}

int VORNIX_engine_set_color_depth(const char *, int bits_per_pixel) {
    const vxp::display_mode mode = vxp::display_get_mode();
    return vxp::display_set_mode(mode.width, mode.height, bits_per_pixel);
}

int VORNIX_engine_set_3D_accelerator_resolution(const char *, int width, int height) {
    rendering_manager.card_width = width;
    rendering_manager.card_height = height;
    if (!engine_settings.card_3d) return 0;
    if (card3d_get_render_width() == width && card3d_get_render_height() == height) return 0;
    // A card in use at another size starts again at this one: full screen in the nearest mode, in a
    // window of the engine's own at that client size (a host's window keeps the size its host gave it).
    card_settings_record &card = render_settings.card;
    const bool full_screen = card.full_screen != 0;
    const vxp::window_id window = card3d.window;
    card3d_close();
    if (full_screen) {
        card.requested_width = width;
        card.requested_height = height;
        card.full_screen = 1;
    } else if (window == engine_settings.default_window) {
        vxp::set_client_size(window, width, height);
    }
    const unsigned char hide = card.hide_driver_dialog;
    card.hide_driver_dialog = 1;
    const int result = card3d_init(window);
    card.hide_driver_dialog = hide;
    return result == 0 ? 0 : -1;
}

void VORNIX_engine_get_3D_accelerator_resolution(const char *, int *width, int *height) {
    if (width) *width = card3d_get_render_width();
    if (height) *height = card3d_get_render_height();
}

}  // namespace vornix_impl
