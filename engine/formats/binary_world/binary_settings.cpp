/*
 * Copies the settings held in the globals render_settings and motion_settings into a settings
 * record, and applies such a record to the same globals. The two functions go through the fields
 * in the same order, so a setting added to one needs its counterpart in the other. On the way out
 * no value is checked; on the way in three are, and a refused value leaves its global as it was
 * while the rest of the record still applies.
 */
#include "formats/binary_world/binary_settings.h"

#include <cmath>

#include "core/world/world_state.h"

// The settings cast to std::uint8_t keep just their low eight bits: 4 is stored as 4, but 256
// would be stored as 0.
void get_engine_settings(bwf::settings_record &r) {
    const render_settings_record &s = render_settings;
    r.rendering_mode = static_cast<std::uint8_t>(s.rendering_mode);
    r.wire_frame = static_cast<std::uint8_t>(s.wire_frame);
    r.reserved_flag = s.reserved_setting;
    r.zbuffer = static_cast<std::uint8_t>(s.zbuffer_mode);
    r.atmospheric_intensity = s.atmospheric_effect_intensity;
    r.brightness = s.brightness;
    r.far_colour_accuracy = s.far_objects_colour_accuracy;
    for (int i = 0; i < 3; ++i) {
        r.atmosphere_rgb[i] = s.atmosphere_rgb[i];
        r.declared_atmosphere_rgb[i] = s.default_atmosphere_rgb[i];
        r.background_rgb[i] = s.background_rgb[i];
        r.reserved_direction[i] = s.reserved_direction[i];
        // No global feeds this field. Zeros give it a defined content, and set_engine_settings
        // does not read it.
        r.rotate_reference[i] = 0;
    }
    r.background_pixel = s.background_pixel;
    r.default_pixel = s.default_background_pixel;
    r.reserved_values[0] = s.reserved_settings[0];
    r.reserved_values[1] = s.reserved_settings[1];
    r.objects_advance = static_cast<std::uint8_t>(motion_settings.advance_objects_automatically);
    r.cameras_advance = static_cast<std::uint8_t>(motion_settings.advance_cameras_automatically);
    r.perspective_accuracy = s.perspective_accuracy;
    r.object_speed_units = static_cast<std::uint8_t>(motion_settings.object_speed_units);
    r.camera_speed_units = static_cast<std::uint8_t>(motion_settings.camera_speed_units);
    r.animation_speed_units = static_cast<std::uint8_t>(motion_settings.animation_speed_units);
    r.max_render_time = s.maximum_rendering_time;
    r.min_render_time = s.minimum_rendering_time;
}

void set_engine_settings(const bwf::settings_record &r) {
    render_settings_record &s = render_settings;
    // Modes 0 to 4 are taken; a record with 7 leaves the mode already in force.
    if (r.rendering_mode <= 4) s.rendering_mode = r.rendering_mode;
    s.wire_frame = r.wire_frame;
    s.reserved_setting = r.reserved_flag;
    if (std::isfinite(r.atmospheric_intensity)) s.atmospheric_effect_intensity = r.atmospheric_intensity;
    s.brightness = r.brightness;
    s.far_objects_colour_accuracy = r.far_colour_accuracy;
    for (int i = 0; i < 3; ++i) {
        s.atmosphere_rgb[i] = r.atmosphere_rgb[i];
        s.default_atmosphere_rgb[i] = r.declared_atmosphere_rgb[i];
        s.background_rgb[i] = r.background_rgb[i];
        s.reserved_direction[i] = r.reserved_direction[i];
    }
    s.background_pixel = r.background_pixel;
    s.default_background_pixel = r.default_pixel;
    s.reserved_settings[0] = r.reserved_values[0];
    s.reserved_settings[1] = r.reserved_values[1];
    motion_settings.advance_objects_automatically = r.objects_advance;
    motion_settings.advance_cameras_automatically = r.cameras_advance;
    // Both tests are needed: infinity would pass the comparison with 0 alone. Zero is refused
    // along with negative numbers and NaN.
    if (std::isfinite(r.perspective_accuracy) && r.perspective_accuracy > 0)
        s.perspective_accuracy = r.perspective_accuracy;
    motion_settings.object_speed_units = r.object_speed_units;
    motion_settings.camera_speed_units = r.camera_speed_units;
    motion_settings.animation_speed_units = r.animation_speed_units;
    s.maximum_rendering_time = r.max_render_time;
    s.minimum_rendering_time = r.min_render_time;
}
