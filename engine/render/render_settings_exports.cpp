// The renderer settings that change how a picture looks: picture quality, rendering modes,
// brightness, atmosphere, background, perspective correction, far-object colours and culling.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/camera/camera.h"
#include "core/frame/checks.h"
#include "life/frame_render.h"
#include "core/log/report.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "core/colour/pixel16.h"
#include "render/fade_refresh.h"
#include "render/rendering_manager.h"
#include "vornix_impl_render.h"
#include "vxplatform/clock.h"
#include "vxplatform/windows.h"

namespace {

// The worker's name in the refresh's report: the export's name without its "VORNIX_".
const char *worker_name(const char *export_name) {
    // The result points into the caller's own string, seven characters in, so nothing is copied
    // and it lives as long as the export name does. "VORNIX_engine_set_brightness" gives
    // "engine_set_brightness"; a name without the prefix passes unchanged.
    return std::string_view(export_name).starts_with("VORNIX_") ? export_name + 7 : export_name;
}

// The brightness as callers see it; the record keeps it negated.
int brightness() { return opposite_brightness(render_settings.brightness); }
// Takes the value in the caller's sign and does not limit it; the limits are in the increase and
// decrease exports. The record is written first because the refresh is handed no value and can
// only find the new one there.
void store_brightness(int value, const char *export_name) {
    render_settings.brightness = opposite_brightness(value);
    refresh_fade_distances(worker_name(export_name), false);
}

// The default setter passes false for `every_module`; the increase, decrease and set exports pass
// true.
void store_atmospheric_intensity(double value, const char *export_name, bool every_module) {
    render_settings.atmospheric_effect_intensity = value;
    refresh_fade_distances(worker_name(export_name), every_module);
}

void store_culling_depth(int value, const char *export_name) {
    render_settings.culling_depth = value;
    refresh_fade_distances(worker_name(export_name), false);
}

// Wraps instead of clamping: 256 becomes 0, 300 becomes 44 and -1 becomes 255.
unsigned char low_byte(int value) { return static_cast<unsigned char>(value & 0xFF); }

// The three bytes and the 16-bit pixel must change together: the getter reads the bytes, while
// render_frame hands the pixel to draw_background.
void store_background(int r, int g, int b) {
    render_settings.background_rgb[0] = low_byte(r);
    render_settings.background_rgb[1] = low_byte(g);
    render_settings.background_rgb[2] = low_byte(b);
    render_settings.background_pixel = convert_rgb_to_pixel16(low_byte(r), low_byte(g), low_byte(b));
}

// Also overwrites the background with the same colour, so a caller that wants a different
// background has to store it after this call.
void apply_atmosphere(int r, int g, int b) {
    render_settings.atmosphere_rgb[0] = low_byte(r);
    render_settings.atmosphere_rgb[1] = low_byte(g);
    render_settings.atmosphere_rgb[2] = low_byte(b);
    change_all_bitmaps_palettes(low_byte(r), low_byte(g), low_byte(b));
    store_background(r, g, b);
}

// Where the atmosphere toggle stands; kept across worlds.
int atmosphere_toggle_state = 0;

}  // namespace

namespace vornix_impl {

// ---- picture quality ----

int VORNIX_engine_get_picture_quality(const char *) { return rendering_manager.picture_quality; }

// A non-zero answer from world_guard means the call is refused and nothing changes; the guarded
// setters below follow the same pattern.
void VORNIX_engine_set_picture_quality(const char *export_name, int quality) {
    if (world_guard(export_name)) return;
    set_picture_quality(quality);
}

// A refused call returns the guard's own non-zero answer instead of a quality.
int VORNIX_engine_increase_picture_quality(const char *export_name) {
    if (const int answer = world_guard(export_name)) return answer;
    return increase_picture_quality();
}

int VORNIX_engine_decrease_picture_quality(const char *export_name) {
    if (const int answer = world_guard(export_name)) return answer;
    return decrease_picture_quality();
}

// Tries full quality against the present one by drawing real frames into the window. Returns 1
// when full quality is kept, and 0 when the old quality stays, whether through a bad handle, a bad
// window, nothing to gain or too high a cost.
int VORNIX_engine_set_automatic_quality_control(const char *export_name, uint32_t window, vornix_handle camera_handle) {
    if (!checked_record<camera>(camera_handle, export_name)) return 0;
    vxp::window_state state;
    if (!vxp::get_window(window, state)) {
        reportf("%s: not a window\n", export_name);
        return 0;
    }
    // One more than the window in each direction: 640 x 480 gives 481 * 641 = 308321. The product
    // is formed in 64 bits so that huge window sizes do not overflow an int.
    const long long full_quality = (static_cast<long long>(state.height) + 1) * (state.width + 1);
    const int previous = rendering_manager.picture_quality;
    // Already at or above full quality, so no frames are drawn and the setting is left alone.
    if (previous >= full_quality) return 0;
    // The second of two frames is timed: the first may still pay for making the picture.
    auto second_frame_time = [&] {
        engine_render_frame(window, camera_handle, export_name);
        const std::uint32_t start = vxp::tick_count();
        engine_render_frame(window, camera_handle, export_name);
        return static_cast<double>(vxp::tick_count() - start);
    };
    // Must be timed before the quality changes, since it is the cost at the old setting.
    const double t1 = second_frame_time();
    set_picture_quality(full_quality > 0x7fffffffLL ? 0x7fffffff : static_cast<int>(full_quality));
    const double t2 = second_frame_time();
    // A full-quality frame too quick to measure costs nothing worth saving.
    if (t2 == 0 || t1 / t2 > 0.75) return 1;
    // Reached when the old quality needed at most three quarters of the full-quality time: 20
    // against 40 ticks gives 0.5 and goes back, while 35 against 40 gives 0.875 and has already
    // returned 1.
    set_picture_quality(previous);
    return 0;
}

// ---- rendering modes ----

void VORNIX_engine_set_normal_rendering_mode(const char *export_name) {
    if (world_guard(export_name)) return;
    render_settings.rendering_mode = 0;
    // Normal mode clears the separate wire-frame flag too; the colour-fill and wire-frame setters
    // below leave that flag as it is.
    render_settings.wire_frame = 0;
}

void VORNIX_engine_set_color_fill_rendering_mode(const char *export_name) {
    if (world_guard(export_name)) return;
    render_settings.rendering_mode = 4;
}

void VORNIX_engine_set_wire_frame_rendering_mode(const char *export_name) {
    if (world_guard(export_name)) return;
    render_settings.rendering_mode = 3;
}

// Steps through 0, 1, 2, 4, 3 and back to 0, and returns the mode that was in force before the
// step. Any other stored value goes to 0. The wire-frame flag is not touched, even on the return
// to 0.
int VORNIX_engine_toggle_rendering_mode(const char *export_name) {
    if (const int answer = world_guard(export_name)) return answer;
    const int previous = render_settings.rendering_mode;
    switch (previous) {
    case 0: render_settings.rendering_mode = 1; break;
    case 1: render_settings.rendering_mode = 2; break;
    case 2: render_settings.rendering_mode = 4; break;
    case 4: render_settings.rendering_mode = 3; break;
    default: render_settings.rendering_mode = 0; break;
    }
    return previous;
}

// Flips the flag independently of the rendering mode and, unlike the mode toggle, returns the new
// value.
int VORNIX_engine_toggle_wire_frame_flag(const char *export_name) {
    if (const int answer = world_guard(export_name)) return answer;
    render_settings.wire_frame = render_settings.wire_frame ? 0 : 1;
    return render_settings.wire_frame;
}

// ---- brightness ----

void VORNIX_engine_set_default_brightness(const char *export_name) {
    if (world_guard(export_name)) return;
    store_brightness(0, export_name);
}

void VORNIX_engine_increase_brightness(const char *export_name) {
    if (world_guard(export_name)) return;
    // Works in the caller's sign, not the stored one. A value set above the limit is pulled back:
    // 20 becomes min(21, 16) = 16.
    store_brightness(std::min(brightness() + 1, 16), export_name);
}

void VORNIX_engine_decrease_brightness(const char *export_name) {
    if (world_guard(export_name)) return;
    store_brightness(std::max(brightness() - 1, -16), export_name);
}

void VORNIX_engine_set_brightness(const char *export_name, int value) {
    if (world_guard(export_name)) return;
    // Stored without the -16 to 16 limits that the stepping exports apply.
    store_brightness(value, export_name);
}

int VORNIX_engine_get_brightness(const char *export_name) {
    if (world_guard(export_name)) return 0;
    return brightness();
}

// ---- atmosphere ----

void VORNIX_engine_set_default_atmospheric_effect_intensity(const char *export_name) {
    if (world_guard(export_name)) return;
    store_atmospheric_intensity(2.0, export_name, false);
}

void VORNIX_engine_increase_atmospheric_effect_intensity(const char *export_name) {
    if (world_guard(export_name)) return;
    const double now = render_settings.atmospheric_effect_intensity;
    // Starting from 0, multiplying would never leave 0, so the first step jumps to 0.01. After
    // that 2.0 becomes 2.5, and 9.0 stops at 10.0 instead of 11.25.
    store_atmospheric_intensity(now < 0.01 ? 0.01 : std::min(now * 1.25, 10.0), export_name, true);
}

void VORNIX_engine_decrease_atmospheric_effect_intensity(const char *export_name) {
    if (world_guard(export_name)) return;
    const double next = render_settings.atmospheric_effect_intensity * 0.8;
    // The factor 0.8 undoes one increase by 1.25. Below 0.01 the effect goes fully to 0, so 0.01
    // becomes 0.008 and is stored as 0.
    store_atmospheric_intensity(next < 0.01 ? 0.0 : next, export_name, true);
}

void VORNIX_engine_set_atmospheric_effect_intensity(const char *export_name, double intensity) {
    if (world_guard(export_name)) return;
    if (!(intensity >= 0)) return;  // negative or NaN
    if (!world_lists.modules) {
        // Unlike the other settings, this one is not stored without a world to apply it to.
        refresh_fade_distances(worker_name(export_name), true);
        return;
    }
    store_atmospheric_intensity(intensity, export_name, true);
}

double VORNIX_engine_get_atmospheric_effect_intensity(const char *export_name) {
    if (world_guard(export_name)) return 0.0;
    return render_settings.atmospheric_effect_intensity;
}

// The state counts the next step, not the present colour: grey, white, black, then the default.
// Setting a colour directly does not move it.
void VORNIX_engine_toggle_atmospheric_effect(const char *export_name) {
    if (world_guard(export_name)) return;
    switch (atmosphere_toggle_state) {
    case 0: apply_atmosphere(128, 128, 128); break;
    case 1: apply_atmosphere(255, 255, 255); break;
    case 2: apply_atmosphere(0, 0, 0); break;
    default: {
        const unsigned char *d = render_settings.default_atmosphere_rgb;
        apply_atmosphere(d[0], d[1], d[2]);
        // apply_atmosphere has just made the background the atmosphere colour, so the background
        // of a freshly built record is put back afterwards.
        const render_settings_record defaults;
        store_background(defaults.background_rgb[0], defaults.background_rgb[1], defaults.background_rgb[2]);
        break;
    }
    }
    atmosphere_toggle_state = (atmosphere_toggle_state + 1) % 4;
}

void VORNIX_engine_set_atmospheric_effect(const char *export_name, int r, int g, int b) {
    if (world_guard(export_name)) return;
    apply_atmosphere(r, g, b);
}

void VORNIX_engine_get_atmospheric_effect(const char *, int *r, int *g, int *b) {
    // All three pointers are needed or nothing is written; the background getter below accepts
    // each one separately.
    if (!r || !g || !b) return;
    *r = render_settings.atmosphere_rgb[0];
    *g = render_settings.atmosphere_rgb[1];
    *b = render_settings.atmosphere_rgb[2];
}

void VORNIX_engine_set_background_color(const char *export_name, int r, int g, int b) {
    if (world_guard(export_name)) return;
    store_background(r, g, b);
}

void VORNIX_engine_get_background_color(const char *, int *r, int *g, int *b) {
    if (r) *r = render_settings.background_rgb[0];
    if (g) *g = render_settings.background_rgb[1];
    if (b) *b = render_settings.background_rgb[2];
}

// ---- perspective correction ----

int VORNIX_engine_toggle_automatic_perspective_correction(const char *export_name) {
    if (const int answer = world_guard(export_name)) return answer;
    // Mode 1 goes to 2, and everything else, including the fixed-step mode 3, goes to 1.
    render_settings.perspective_mode = render_settings.perspective_mode == 1 ? 2 : 1;
    return render_settings.perspective_mode;
}

// The first call only enters mode 3 with the step as it stands; later calls double the step up to
// 32 and then return to 1. The answer is the mode, not the step.
int VORNIX_engine_toggle_perspective_correction_accuracy(const char *export_name) {
    if (const int answer = world_guard(export_name)) return answer;
    render_settings_record &s = render_settings;
    if (s.perspective_mode != 3) {
        s.perspective_mode = 3;
    } else if (s.perspective_step >= 32) {
        s.perspective_step = 1;
        s.perspective_shift = 0;
        s.perspective_step_inverse = 1.0;
    } else {
        // Step, shift and inverse describe one number and must stay in agreement: shift 3 means
        // step 8 and inverse 0.125.
        ++s.perspective_shift;
        s.perspective_step = 1 << s.perspective_shift;
        s.perspective_step_inverse = 1.0 / s.perspective_step;
    }
    return 3;
}

void VORNIX_engine_set_perspective_correction_accuracy(const char *, double accuracy) {
    render_settings_record &s = render_settings;
    s.perspective_accuracy = accuracy;
    s.perspective_mode = 1;
    // Only exactly 1000 selects mode 3 with step 1. Other values stay in mode 1 and leave the step
    // fields untouched.
    if (accuracy == 1000) {
        s.perspective_step = 1;
        s.perspective_shift = 0;
        s.perspective_step_inverse = 1.0;
        s.perspective_mode = 3;
    }
}

double VORNIX_engine_get_perspective_correction_accuracy(const char *) { return render_settings.perspective_accuracy; }

// ---- far objects' colours ----

void VORNIX_engine_increase_far_objects_color_accuracy(const char *export_name) {
    if (world_guard(export_name)) return;
    render_settings.far_objects_colour_accuracy = std::min(render_settings.far_objects_colour_accuracy + 1, 31);
}

void VORNIX_engine_decrease_far_objects_color_accuracy(const char *export_name) {
    if (world_guard(export_name)) return;
    render_settings.far_objects_colour_accuracy = std::max(render_settings.far_objects_colour_accuracy - 1, 0);
}

void VORNIX_engine_set_default_far_objects_color_accuracy(const char *export_name) {
    if (world_guard(export_name)) return;
    render_settings.far_objects_colour_accuracy = 30;
}

int VORNIX_engine_set_far_objects_color_accuracy(const char *export_name, int accuracy) {
    if (const int answer = world_guard(export_name)) return answer;
    // A negative accuracy is not stored but is still returned, and no upper limit applies here.
    if (accuracy >= 0) render_settings.far_objects_colour_accuracy = accuracy;
    return accuracy;
}

int VORNIX_engine_get_far_objects_color_accuracy(const char *export_name) {
    if (world_guard(export_name)) return 0;
    return render_settings.far_objects_colour_accuracy;
}

// ---- culling depth ----

void VORNIX_engine_increase_culling_depth(const char *export_name) {
    if (world_guard(export_name)) return;
    int depth = render_settings.culling_depth + 32;
    // From 32 the steps are 64, 96 and 128; the next would be 160 and jumps to 3200, where further
    // increases stay.
    if (depth >= 160) depth = 3200;
    store_culling_depth(depth, export_name);
}

void VORNIX_engine_decrease_culling_depth(const char *export_name) {
    if (world_guard(export_name)) return;
    // From 3200 one decrease lands on 160, then 128, and so on down to the floor of 32.
    store_culling_depth(std::clamp(render_settings.culling_depth - 32, 32, 160), export_name);
}

void VORNIX_engine_set_default_culling_depth(const char *export_name) {
    if (world_guard(export_name)) return;
    store_culling_depth(32, export_name);
}

void VORNIX_engine_set_culling_depth(const char *export_name, int depth) {
    if (world_guard(export_name)) return;
    // Zero is accepted although it lies below the floor of the decrease, which would lift it to
    // 32.
    if (depth < 0) return;
    store_culling_depth(depth, export_name);
}

int VORNIX_engine_get_culling_depth(const char *export_name) {
    // Unlike the getters that answer 0 on refusal, -1 cannot be confused with a depth, since the
    // setter rejects negative values.
    if (world_guard(export_name)) return -1;
    return render_settings.culling_depth;
}

}  // namespace vornix_impl
