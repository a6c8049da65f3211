#pragma once
// Adding a world file to the loaded editor world: a text world is read into the current lists and
// tied in as a module used by a static object; any other format is loaded as a separate world in a
// world block of its own and its records are spliced into the current world. A failed add leaves
// the current world as it was.
struct group;
struct polygon;
struct animation2d;
struct world_block_record;

// What a splice took out of a separate world that the add still works on: the polygons of its
// main module (linked through next) and its groups (now at the end of the current world's list).
struct spliced_world {
    polygon *polygons = nullptr;
    group *groups = nullptr;
};

// The whole add of the exports: an empty editor world first when none is loaded; refused (box)
// outside editor mode. The group of the added world, named after the file; NULL on failure.
group *add_world_common(const char *file, const char *world_folder, const char *bitmaps_folder,
                        const double *location, int with_settings);
// Dispatch by format: the added world's group, or NULL.
group *engine_add_world_file(const char *file, const char *world_folder, const char *bitmaps_folder,
                             const double *location, int with_settings);
// A text world read and digested as a world of its own, moved by `location` and spliced in (with
// settings, its atmosphere and background colour replace the current ones); its group, or NULL
// with the current world as it was.
group *engine_add_world(const char *file, const char *world_folder, const char *bitmaps_folder,
                        const double *location, int with_settings);
// Loads a file as a separate world and hands over its main polygon list (for dynamic objects):
// 0, or -1 when the load failed (nothing of it stays).
int dynamic_load_polygons_from_file(const char *file, polygon **out_list);
// A dynamic object named after the file (without folder and extension) that owns the polygons of
// the file's main module, loaded as a separate world; NULL (reported) with the world's object and
// module lists as they were.
struct dynamic_object;
dynamic_object *dynamic_create_from_file(const char *path);
// Moves the records of the separate world loaded in the block in place into the lists of
// `current`, after their last records: groups, tracks and lights, then with `whole_world` also
// cameras and backgrounds (its current background becomes current when `current` shows none) and
// the animations merged by name; without it the animations are appended as they are. Whatever it
// does not take stays in the separate world, to be unloaded with it.
spliced_world splice_separate_world(world_block_record &current, bool whole_world);
// Clears the part-of-the-last-world marks of cameras, lights, tracks, backgrounds and animations.
void clear_last_world_marks();
// Moves the animations of `source` into `target`, merging those whose name is already there (the
// polygons of `polygons`, linked through next, then show the target's one). The number moved; -1
// for a NULL target.
int Animation_add_list_unique(animation2d **target, animation2d **source, polygon *polygons);
// The base name of the group of an added file: its title, "mainworld" for "main".
void added_world_group_name(const char *file, char *name, int size);
