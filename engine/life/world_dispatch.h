#pragma once
// Choosing the reader and the writer of a world file by the extension of its name.

struct group;
struct pictures_for_placing;

// Reads the design `file_name` (relative to `folder` unless absolute) into the world's lists.
// 0, or -1 (reported).
int engine_read_world_design(const char *folder, const char *file_name, int *result_slot);

// Saves the group (the editor passes its root group) to `path` in the format of its extension,
// with the save flags. 0, or -1 (reported); a failed save leaves the old files whole. `placing`: a
// save for placing (bitmap_save.h), which its pictures are written for.
int engine_save(const char *path, group *g, int flags, pictures_for_placing *placing = nullptr);

// The save flags the writers look at.
enum save_flag : int {
    SAVE_MARKED_ONLY = 0x1,
    SAVE_BARE_NAMES = 0x2,
    SAVE_BITMAPS_MASK = 0x4 | 0x8 | 0x10,
    SAVE_IN_MULTIPLE_FILES = 0x20,
    SAVE_ONLY_MODELS = 0x40,
    SAVE_WITHOUT_GROUPS = 0x80,
    SAVE_BITMAPS_AUTOMATIC = 0x200,
    SAVE_WITHOUT_CALCULATING_POINT_NORMALS = 0x1000,
};
