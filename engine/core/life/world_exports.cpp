/*
 * Forwards a load to engine_replace_world; being noexcept, an exception escaping from it ends the
 * program.
 */
#include "core/life/world_load.h"
#include "vornix.h"

int VORNIX_engine_load_world(const char *file_name, const char *world_folder, const char *bitmaps_folder,
                             int load_flags) noexcept {
    return engine_replace_world(file_name, world_folder, bitmaps_folder, load_flags);
}
