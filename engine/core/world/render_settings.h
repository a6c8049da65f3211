#pragma once
// How the loaded world is drawn and moved: the renderer's and the motion's settings, reset with
// every world.
#include <cstdint>

// The 3D card's settings (the card mode itself lives in the engine settings and survives a load).
struct card_settings_record {
    unsigned char full_screen = 0;
    int requested_width = 640, requested_height = 480, requested_depth = 16;
    unsigned char hide_driver_dialog = 1;
    unsigned char allow_software_emulation = 0;
    unsigned char antialias = 0;
    unsigned char bilinear[2] = {1, 1};  // default filtering of the two texture stages
};

struct render_settings_record {
    int polygons_drawn = 0;
    int rendering_mode = 0;  // 0 normal, 1 and 2 further modes, 3 wire frame, 4 colour fill
    int wire_frame = 0;
    unsigned char reserved_setting = 0;
    int frame_counter = 0;
    int zbuffer_mode = 1;  // 0 off, 1 on, 2 editor drawing
    double atmospheric_effect_intensity = 0.0;
    int brightness = 0;  // stored negated
    double fog_value = 0.0;
    int culling_depth = 32;
    int far_objects_colour_accuracy = 30;
    unsigned char atmosphere_rgb[3] = {160, 160, 170};
    unsigned char default_atmosphere_rgb[3] = {160, 160, 170};
    std::uint16_t background_pixel = 0;
    unsigned char background_rgb[3] = {160, 160, 170};
    std::uint16_t default_background_pixel = 0;
    unsigned char render_on_top = 0;
    int perspective_step = 8;
    unsigned char perspective_shift = 3;
    double perspective_step_inverse = 0.125;
    int perspective_mode = 1;
    double perspective_accuracy = 0.1;
    double reserved_direction[3] = {0, 0, 0};
    double reserved_settings[2] = {25.6, 25.6};
    int maximum_rendering_time = 1000000;
    int minimum_rendering_time = 2;
    unsigned char blit_after_render = 1;
    unsigned char show_frames_per_second = 0;
    int stereoscopic_mode = 0;
    double eye_distance = 0.0;
    unsigned char second_eye = 0;
    int turbo_mode = 0;
    int fast_patch_count = 0;
    double patches_offset = 2.0;
    card_settings_record card;
};

// The brightness of the exports and the world files is the opposite of the stored shift. The least
// int has no opposite: it stands for the largest, so that no brightness overflows either way.
inline int opposite_brightness(int brightness) { return brightness == INT32_MIN ? INT32_MAX : -brightness; }

// A shading level (0 darkest .. 31) moved by the stored brightness shift and kept within 0 .. 31,
// whatever the shift.
inline int shading_level_with_brightness(int level, int shift) {
    const long long shifted = static_cast<long long>(level) + shift;
    return shifted < 0 ? 0 : shifted > 31 ? 31 : static_cast<int>(shifted);
}

struct motion_settings_record {
    int advance_objects_automatically = 1;
    int advance_cameras_automatically = 1;
    int object_speed_units = 1;  // 1: speeds per second, else per frame
    int camera_speed_units = 1;
    int animation_speed_units = 1;
};
