#pragma once
// Loading a world: the load itself and the digest that links the records a reader made into one
// world. The reset of the world record and the load flags lie below, in the world model.

#include "core/bsp/walk.h"
#include "core/bsp/world_signature.h"
#include "core/world/world_reset.h"

struct world_module;

// The key whose presence asks the next load to record render locations.
constexpr const char *render_locations_key = "Software\\VORNIX\\Output Render locations";

// Replaces the world: 0, or -1 with no world left.
int engine_load_world(const char *file, const char *world_folder, const char *bitmaps_folder, int flags,
                      int red_bits, int green_bits, int blue_bits);
// The whole load of the export: starts the engine, closes the old world, loads the new one with
// the progress shown, and leaves no half-read world behind. 0, or -1 with no world left; an
// exception from inside leaves no world either and goes on to the caller.
int engine_replace_world(const char *file_name, const char *world_folder, const char *bitmaps_folder,
                         int load_flags);
// Unloads the world; world-guarded exports refuse afterwards. With `free_bitmaps` not 0 the bitmaps
// table goes too.
void engine_close_world(int free_bitmaps);
// Links the world's records together after a reader made them: 0 or -1.
int engine_digest_worlds(const char *bitmaps_folder, world_module *modules, int immerse);
// The first background whose pictures are all loaded becomes the current one (none without).
void choose_first_ready_background();
// Makes "the_world" the father of every top-level group when the world has several of them; the
// walk's polygons taken from `order` when given (see polygon_walk_order).
void create_the_world_group(const polygon_walk_order *order = nullptr);

