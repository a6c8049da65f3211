// The bitmaps table as the engine's own exports use it.
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"

int engine_get_number_of_loaded_bitmaps() { return bitmaps_table_count(shared_tables.bitmaps); }

int engine_unload_unused_bitmaps() { return unload_unused_bitmaps(&shared_tables.bitmaps); }

int engine_unload_all_bitmaps() { return bitmap_texture_delete_all(&shared_tables.bitmaps); }
