/*
 * Exports that replace the world and hand out the texts on refused polygons and pictures. A load
 * clears both records before it reads, so a caller should fetch the texts before starting the next
 * load.
 */
#include "core/polygons/point_moves.h"
#include "core/world/refused_pictures.h"
#include "core/world/refused_polygons.h"
#include "life/world_load.h"
#include "vornix_impl_world.h"

int vornix_impl::VORNIX_engine_load_world(const char *, const char *file_name, const char *world_folder,
                                          const char *bitmaps_folder, int load_flags) {
    note_point_positions_changed();  // a new world: whatever was read of the old one is gone
    return engine_replace_world(file_name, world_folder, bitmaps_folder, load_flags);
}

const char *vornix_impl::VORNIX_engine_get_refused_polygons(const char *) { return refused_polygons_text().c_str(); }

const char *vornix_impl::VORNIX_engine_get_refused_pictures(const char *) { return refused_pictures_text().c_str(); }
