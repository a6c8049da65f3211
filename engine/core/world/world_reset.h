#pragma once
// The reset of the world record, what the load flags switch in it, and the world's lists.

struct world_module;
struct dynamic_object;
struct group;
struct track;
struct animation2d;
struct camera;
struct background;

// Bits of the load flags.
enum world_load_flag : int {
    LOAD_KEYBOARD_NAVIGATOR = 0x1,
    LOAD_EDITOR_MODE = 0x4,
    LOAD_NO_ZBUFFER = 0x8,
    LOAD_POWER_OF_TWO_UP = 0x10,
    LOAD_POWER_OF_TWO_NEAREST = 0x20,
    LOAD_POWER_OF_TWO_DOWN = 0x40,
    LOAD_MIPMAPS_SHARP = 0x80,
    LOAD_MIPMAPS_BLURRED = 0x200,
    LOAD_MIPMAPS_NORMAL = 0x400,
    LOAD_VERTEX_GREY_146 = 0x800,
    LOAD_VERTEX_GREY_116 = 0x1000,
    LOAD_BSP_FOR_OBJECT_MODULES = 0x2000,
    LOAD_NO_BSP_FOR_MAIN_MODULE = 0x4000,
    LOAD_NO_BITMAP_SIDE_FILES = 0x8000,
    LOAD_NO_BITMAPS = 0x10000,
    LOAD_RECORD_RENDER_LOCATIONS = 0x20000,
    LOAD_BSP_PRESET_FINE = 0x40000,
    LOAD_BSP_PRESET_COARSE = 0xC0000,  // both bits
};

// The one reset of the world block: every record of it takes its reset value; of the shared
// tables the bitmaps table survives with keep_bitmaps = 1, the name dictionary always. The engine is
// started first (by the caller: the start lies above the world model).
void reset_world_block(int editor_mode, int red_bits, int green_bits, int blue_bits, int keep_bitmaps);
// Applies the flags to the freshly reset record (bitmaps, vertex colour, BSP and z-buffer switches).
void apply_load_flags(int flags);
// The BSP presets of the load flags; they stay in force for later loads without them.
void apply_bsp_presets(int flags);

// 0, or -1 when the copy cannot be allocated (the old name is kept).
int engine_set_last_main_module_name(const char *name);
void set_world_file_path(const char *path);

dynamic_object *get_player_object();
world_module *get_modules_list();
world_module *get_main_module();
dynamic_object *get_dynamic_objects_list();
group *get_groups_list();
track *get_tracks_list();
animation2d *get_animations_list();
camera *get_cameras_list();
background *get_backgrounds_list();
