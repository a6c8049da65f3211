#pragma once
// The one record of the loaded world, `world_globals`, and the world-loaded flag. Every list of the
// world hangs here; loading a world clears the record and fills it again. Fields that belong to
// subsystems not built yet (renderer working areas, 3D-card state, speed database) are added by them.
#include <cstdint>

struct dictionary_node;
struct polygon;
struct group;
struct world_module;
struct camera;
struct dynamic_object;
struct light;
struct track;
struct background;
struct animation2d;
struct animation3d;
struct bitmap_texture;

// The 16-bit pixel format: width and position of each colour field.
struct pixel_format_bits {
    int red_bits = 5, green_bits = 6, blue_bits = 5;
};

struct world_globals_record {
    dynamic_object *player_object = nullptr;
    bitmap_texture *bitmaps = nullptr;  // the bitmaps table; kept across loads
    int loaded_bitmaps_count = 0;       // made by the last loading of a world's bitmaps
    world_module *modules = nullptr;
    world_module *main_module = nullptr;
    char *last_main_module_name = nullptr;  // engine-owned
    polygon *all_polygons = nullptr;        // the viewer-mode walk
    polygon *layers = nullptr;
    light *lights = nullptr;
    animation2d *animations = nullptr;
    animation3d *animations3d = nullptr;
    animation3d *last_animation3d = nullptr;
    camera *cameras = nullptr;
    background *backgrounds = nullptr;
    track *tracks = nullptr;
    background *current_background = nullptr;
    dynamic_object *dynamic_objects = nullptr;
    group *groups = nullptr;
    dictionary_node *name_dictionary = nullptr;  // the group names; kept across resets

    int polygons_drawn = 0;
    int rendering_mode = 0;  // 0 normal, 1 and 2 further modes, 3 wire frame, 4 colour fill
    int wire_frame = 0;
    camera *current_camera = nullptr;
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
    double reserved_direction[3] = {0, 0, 0};
    double reserved_settings[2] = {25.6, 25.6};
    char *world_file_path = nullptr;  // engine-owned
    pixel_format_bits pixel_format;
    polygon *marked_polygon = nullptr;
    int editor_mode = 0;  // 1: loaded with load flag 0x4
    double world_box[6] = {0, 0, 0, 0, 0, 0};
    double world_centre[3] = {0, 0, 0};
    group *group_to_render = nullptr;
    int advance_objects_automatically = 1;
    int advance_cameras_automatically = 1;
    double perspective_accuracy = 0.1;
    int object_speed_units = 1;  // 1: speeds per second, else per frame
    int camera_speed_units = 1;
    int animation_speed_units = 1;
    int maximum_rendering_time = 1000000;
    int minimum_rendering_time = 2;
    double default_vertex_brightness_factor = 1.0;
    unsigned char default_vertex_rgb[3] = {255, 255, 255};
    std::int32_t default_vertex_colour = -1;  // packed
    int mipmaps_for_all = 0;
    double mipmap_level_bias = 0.0;
    double mipmap_level_factor = 1.0;
    int resize_bitmaps_to_power_of_two = 1;
    int power_of_two_rounding = 32;  // 16 up, 32 nearest, 64 down
    double average_fade_distance = 0.0;
    unsigned char closing = 0;  // set by the close
    int fast_patch_count = 0;
    double patches_offset = 2.0;
    unsigned char bsp_for_object_modules = 0;
    unsigned char bsp_for_main_module = 1;
    char *world_folder = nullptr;    // engine-owned
    char *bitmaps_folder = nullptr;  // engine-owned; "bitmaps" after a reset
    unsigned char blit_after_render = 1;
    unsigned char write_no_bitmap_side_files = 0;
    unsigned char load_no_bitmaps = 0;
    unsigned char show_frames_per_second = 0;
    unsigned char adding_a_world = 0;
    unsigned char adding_without_settings = 0;
    unsigned char record_render_locations = 0;
    int stereoscopic_mode = 0;
    double eye_distance = 0.0;
    unsigned char second_eye = 0;
    unsigned char ignore_back_faced_polygons_for_collision = 0;
    unsigned char ignore_dynamic_objects_for_collision = 0;
    int turbo_mode = 0;
    int block_exists = 0;  // 1 once a world block was reset: unloading does nothing before that
};

extern world_globals_record world_globals;
// 0 at start, 0 while a load runs, 1 only after a load succeeded; the close clears it.
extern int world_loaded;

// Unloads the world (with its bitmaps when `free_bitmaps` is not 0); world-guarded exports refuse
// afterwards.
void engine_close_world(int free_bitmaps);
