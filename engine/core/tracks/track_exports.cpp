// The track exports: each checks its track handle, then reads or changes the track.
#include <string>

#include "core/frame/checks.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/tracks/track.h"
#include "core/tracks/track_world.h"
#include "core/world/world_state.h"
#include "vornix_impl_track.h"
#include "core/text/world_safe_name.h"

namespace {

// Each export below that takes a handle looks it up here first and, on NULL, returns its own
// fallback before touching any track.
track *checked_track(vornix_handle handle, const char *export_name) { return checked_record<track>(handle, export_name); }

// Tested against the points in use, not the stored ones: a point beyond a lowered count is refused
// though the array still holds it, and an empty track refuses every index.
bool index_in_range(const track *t, int index) { return index >= 0 && index < t->point_count; }

// The box of a refused index: "<export>: point index is out of range".
int refuse_index(const char *export_name) {
    show_warning_box((std::string(export_name) + ": point index is out of range\n").c_str());
    return -1;
}

}  // namespace

namespace vornix_impl {

vornix_handle VORNIX_track_get_using_name(const char *, const char *name) {
    track *t = track_find_using_name(world_lists.tracks, name);
    return t ? t->handle : 0;
}

// Together with VORNIX_track_get_next this walks the list until 0 comes back. A walk that deletes
// tracks has to fetch the next handle before deleting the current track, as the link goes with the
// record.
vornix_handle VORNIX_track_get_first_track(const char *) { return world_lists.tracks ? world_lists.tracks->handle : 0; }

vornix_handle VORNIX_track_get_next(const char *export_name, vornix_handle handle) {
    track *t = checked_track(handle, export_name);
    return t && t->next ? t->next->handle : 0;
}

const char *VORNIX_track_get_name(const char *export_name, vornix_handle handle) {
    track *t = checked_track(handle, export_name);
    // The track's own text, not a copy: deleting the track frees it.
    return t ? t->name : nullptr;
}

void VORNIX_track_set_name(const char *export_name, vornix_handle handle, const char *name) {
    // name may point into safe from here on, so safe has to stay in scope until the name has been
    // copied.
    const world_safe_text safe(name);  // stored as a world file can hold it
    name = safe.get();
    track *t = checked_track(handle, export_name);
    if (!t) return;
    if (!name || !*name) {
        reportf("%s: can set an empty name\n", export_name);
        return;
    }
    j_duplicate_name(&t->name, name);
}

int VORNIX_track_is_cyclic(const char *export_name, vornix_handle handle) {
    track *t = checked_track(handle, export_name);
    // The value is the one given at creation, stored as it came; -1 marks a refused handle because
    // 0 means an open track.
    return t ? t->cyclic : -1;
}

int VORNIX_track_get_number_of_points(const char *export_name, vornix_handle handle) {
    track *t = checked_track(handle, export_name);
    return t ? t->point_count : 0;
}

const double *VORNIX_track_get_points(const char *export_name, vornix_handle handle) {
    track *t = checked_track(handle, export_name);
    // The live array of point_count triples, NULL for a track created without points.
    // VORNIX_track_set_points_buffer frees it, while setting or deleting points changes it in
    // place.
    return t ? t->points : nullptr;
}

int VORNIX_track_get_point(const char *export_name, vornix_handle handle, int index, double point[3]) {
    track *t = checked_track(handle, export_name);
    if (!t) return 0;
    if (!index_in_range(t, index)) return refuse_index(export_name);
    if (!point) {
        reportf("%s: NULL argument\n", export_name);
        return -1;
    }
    // Points lie one after another as x, y, z: index 2 reads elements 6, 7 and 8.
    for (int k = 0; k < 3; ++k) point[k] = t->points[3 * index + k];
    return 0;
}

int VORNIX_track_set_point(const char *export_name, vornix_handle handle, int index, const double point[3]) {
    track *t = checked_track(handle, export_name);
    if (!t) return 0;
    if (!index_in_range(t, index)) return refuse_index(export_name);
    if (!point) {
        reportf("%s: NULL argument\n", export_name);
        return -1;
    }
    for (int k = 0; k < 3; ++k) t->points[3 * index + k] = point[k];
    return 0;
}

double VORNIX_track_get_point_element(const char *export_name, vornix_handle handle, int index, int coordinate) {
    track *t = checked_track(handle, export_name);
    if (!t) return 0.0;
    // A refused index or coordinate gives 0.0, which is also an ordinary coordinate, so only the
    // box tells the two apart.
    if (!index_in_range(t, index) || coordinate < 0 || coordinate > 2) {
        show_warning_box("VORNIX_track_get_point: bad arguments\n");
        return 0.0;
    }
    return t->points[3 * index + coordinate];
}

vornix_handle VORNIX_track_create(const char *export_name, const char *name, int cyclic, const double points[],
                                  int count) {
    const world_safe_text safe(name);  // stored as a world file can hold it
    name = safe.get();
    // A track made outside a world would belong to no world and never be freed.
    if (!engine_state.world.block_exists) {
        reportf("%s: no world is loaded\n", export_name);
        return 0;
    }
    // The list is passed only to find a free name ("rail" becomes "rail_2" when taken); the new
    // track is not linked yet.
    track *t = track_create(world_lists.tracks, name, cyclic, points, count, export_name);
    if (!t) return 0;
    // Linked at the front, so the newest track is the first one a walk meets.
    t->next = world_lists.tracks;
    world_lists.tracks = t;
    return t->handle;
}

int VORNIX_track_set_points_buffer(const char *export_name, vornix_handle handle, const double points[], int count) {
    track *t = checked_track(handle, export_name);
    if (!t) return 0;
    // Success is turned from 0 into 1, which leaves 0 to mean a refused handle.
    return track_set_points_buffer(t, points, count, export_name) == 0 ? 1 : -1;
}

int VORNIX_track_set_number_of_points(const char *export_name, vornix_handle handle, int count) {
    track *t = checked_track(handle, export_name);
    if (!t) return 0;
    // The limit is what the array holds, not the current count, and nothing is erased. A track
    // created with 10 points can be cut to 4 and raised to 10 again with its old points back; 11
    // is refused.
    if (count < 0 || count > t->stored_points) {
        reportf("%s: the track holds %d points; cannot use %d\n", export_name, t->stored_points, count);
        return -1;
    }
    t->point_count = count;
    return 1;
}

int VORNIX_track_delete_points(const char *export_name, vornix_handle handle, const int indexes[], int count) {
    track *t = checked_track(handle, export_name);
    if (!t) return 0;
    // Only the count in use drops. Deleting index 1 of A B C D E leaves A C D E in use and the old
    // E in the fifth slot, which VORNIX_track_set_number_of_points can bring back into use.
    return track_delete_points(t, indexes, count, export_name);
}

int VORNIX_track_find_closest_point_on_track(const char *export_name, vornix_handle handle, const double point[3]) {
    track *t = checked_track(handle, export_name);
    if (!t) return 0;
    if (!point) {
        reportf("%s: NULL argument\n", export_name);
        return -1;
    }
    return track_find_closest_point(t, point);
}

int VORNIX_track_delete(const char *export_name, vornix_handle handle) {
    track *t = checked_track(handle, export_name);
    if (!t) return 0;
    // This unlinks the track, clears it from cameras and dynamic objects, then frees it, so t must
    // not be used after success. On failure the track has not been freed.
    if (delete_world_track(t) != 0) {
        reportf("%s: failed to extract track\n", export_name);
        return -1;
    }
    return 1;
}

int VORNIX_track_delete_all(const char *) { return delete_all_world_tracks(); }

int VORNIX_track_set_save_flag(const char *export_name, vornix_handle handle, int flag) {
    track *t = checked_track(handle, export_name);
    if (!t) return 0;
    if (flag != 0 && flag != 1) return show_warning_box((std::string(export_name) + ": bad arguments\n").c_str());
    t->save_flag = flag;
    return flag;
}

int VORNIX_track_get_save_flag(const char *export_name, vornix_handle handle) {
    track *t = checked_track(handle, export_name);
    return t ? t->save_flag : 0;
}

}  // namespace vornix_impl
