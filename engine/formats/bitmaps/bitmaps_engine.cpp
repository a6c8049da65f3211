// The bitmaps table as the engine's own exports use it.
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "vornix.h"

bitmap_texture *bitmap_load(const char *path, int transparent_index) {
    if (!world_loaded && VORNIX_engine_load_world(nullptr, "", "", 4) != 0) return nullptr;
    return bitmap_texture_create(&world_globals.bitmaps, path, transparent_index);
}

int engine_get_number_of_loaded_bitmaps() { return bitmaps_table_count(world_globals.bitmaps); }

int engine_unload_unused_bitmaps() { return unload_unused_bitmaps(&world_globals.bitmaps); }

int engine_unload_all_bitmaps() { return bitmap_texture_delete_all(&world_globals.bitmaps); }
