#pragma once
// What the load of a world chose (its flags and the pixel format): read by the readers, the
// bitmaps and the BSP builder while the world is loaded.

// The 16-bit pixel format: width and position of each colour field.
struct pixel_format_bits {
    int red_bits = 5, green_bits = 6, blue_bits = 5;
};

struct load_options_record {
    pixel_format_bits pixel_format;
    // Bitmaps.
    int mipmaps_for_all = 0;
    double mipmap_level_bias = 0.0;
    double mipmap_level_factor = 1.0;
    int resize_bitmaps_to_power_of_two = 1;
    int power_of_two_rounding = 32;  // 16 up, 32 nearest, 64 down
    unsigned char write_no_bitmap_side_files = 0;
    unsigned char load_no_bitmaps = 0;
    // The colour new points get.
    double default_vertex_brightness_factor = 1.0;
    unsigned char default_vertex_rgb[3] = {255, 255, 255};
    int default_vertex_colour = -1;  // packed
    // BSP trees.
    unsigned char bsp_for_object_modules = 0;
    unsigned char bsp_for_main_module = 1;
    // The signature of the modules the last BSP build was made for; the speed database is checked
    // against it.
    double world_signature[4] = {0, 0, 0, 0};
    // Collision.
    unsigned char ignore_back_faced_polygons_for_collision = 0;
    unsigned char ignore_dynamic_objects_for_collision = 0;
    // A world being added to the loaded one.
    unsigned char adding_a_world = 0;
    unsigned char adding_without_settings = 0;
    unsigned char record_render_locations = 0;
};
