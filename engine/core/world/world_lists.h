#pragma once
// The records of the loaded world: every list head, and the pointers that name one record of those
// lists. The world model owns them; the unload frees every list and then clears the whole record,
// so no pointer into a freed world survives it.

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

struct world_lists_record {
    world_module *modules = nullptr;
    world_module *main_module = nullptr;
    polygon *all_polygons = nullptr;  // the viewer-mode walk
    polygon *layers = nullptr;
    group *groups = nullptr;
    camera *cameras = nullptr;
    dynamic_object *dynamic_objects = nullptr;
    light *lights = nullptr;
    animation2d *animations = nullptr;
    animation3d *animations3d = nullptr;
    background *backgrounds = nullptr;
    track *tracks = nullptr;

    // One record of the lists above each.
    dynamic_object *player_object = nullptr;
    animation3d *last_animation3d = nullptr;
    background *current_background = nullptr;
    camera *current_camera = nullptr;
    polygon *marked_polygon = nullptr;
    group *group_to_render = nullptr;

    // Where the world came from; engine-owned texts.
    char *last_main_module_name = nullptr;
    char *world_file_path = nullptr;
    char *world_folder = nullptr;
    char *bitmaps_folder = nullptr;  // "bitmaps" after a reset

    // Derived by the digest from the lists.
    double world_box[6] = {0, 0, 0, 0, 0, 0};
    double world_centre[3] = {0, 0, 0};
    double average_fade_distance = 0.0;
};
