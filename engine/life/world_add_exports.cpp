/*
 * Exports that add a world file to the loaded world and return the handle of the added group. Both
 * pass through one helper, differing only in whether the file's settings come along.
 */
#include "core/groups/group.h"
#include "core/polygons/point_moves.h"
#include "life/world_add.h"
#include "vornix_impl_world.h"

namespace {

// A caller must compare with this value, not zero, to detect a failed add.
constexpr vornix_handle add_failed = 0xFFFFFFFFu;

vornix_handle add(const char *file, const char *world_folder, const char *bitmaps_folder, const double *location,
                  int with_settings) {
    // Noted before the add, so it stands even when the add then fails.
    note_point_positions_changed();  // the world's lists change as a load changes them
    group *g = add_world_common(file, world_folder, bitmaps_folder, location, with_settings);
    return g ? g->handle : add_failed;
}

}  // namespace

vornix_handle vornix_impl::VORNIX_engine_add_world(const char *, const char *file_name, const char *world_folder,
                                                   const char *bitmaps_folder, const double location[3]) {
    return add(file_name, world_folder, bitmaps_folder, location, 0);
}

// The final 1 lets a text world's atmosphere and background colour replace the current ones.
vornix_handle vornix_impl::VORNIX_engine_add_world_with_settings(const char *, const char *file_name,
                                                                 const char *world_folder,
                                                                 const char *bitmaps_folder,
                                                                 const double location[3]) {
    return add(file_name, world_folder, bitmaps_folder, location, 1);
}
