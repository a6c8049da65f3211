// The world's tracks list: deleting tracks that cameras may still follow.
#include "core/tracks/track_world.h"

#include "core/camera/camera.h"
#include "core/objects/dynamic_object.h"
#include "core/world/world_state.h"

namespace {

// The engine keeps no back references from tracks to their movers: the cameras are searched.
void forget_track_in_cameras(const track *t) {
    for (camera *c = world_lists.cameras; c; c = c->next)
        if (!t || c->track == t) c->track = nullptr;
}

}  // namespace

int delete_world_track(track *t) {
    if (track_unlink(&world_lists.tracks, t) != 0) return -1;
    forget_track_in_cameras(t);
    dynamic_forget_track(t);
    free_track(t);
    return 0;
}

int delete_all_world_tracks() {
    int count = 0;
    for (const track *t = world_lists.tracks; t; t = t->next) ++count;
    forget_track_in_cameras(nullptr);
    dynamic_forget_track(nullptr);
    free_track_list(&world_lists.tracks);
    return count;
}
