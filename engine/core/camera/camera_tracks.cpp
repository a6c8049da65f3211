// Cameras find the tracks a world file named for them.
#include <cstdio>

#include "core/camera/camera.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/math/vector.h"
#include "core/text/jstring.h"
#include "core/tracks/track.h"
#include "core/world/world_state.h"

namespace {

// Walks the world's track list from its head, so the first of several tracks with the same name
// wins; tracks without a name are passed over.
track *track_named_exactly(const char *name) {
    for (track *t = world_lists.tracks; t; t = t->next)
        if (t->name && jstrcmp(t->name, name) == 0) return t;
    return nullptr;
}

}  // namespace

int connect_tracks_to_cameras(camera *first) {
    int result = 0;
    // A missing track is reported and the other cameras still get theirs.
    for (camera *c = first; c; c = c->next) {
        // Cleared before the name is looked at, so a camera with no name, NO_TRACK or an unknown
        // name ends up without a track instead of keeping an earlier one.
        c->track = nullptr;
        if (!c->track_name || jstrcmp(c->track_name, "NO_TRACK") == 0) continue;
        track *t = track_named_exactly(c->track_name);
        if (!t) {
            reportf("connect_tracks_to_cameras: couldnt find track\n");
            char line[512];
            std::snprintf(line, sizeof line, "\tThe camera name is %s . His track is %s\n", c->name ? c->name : "",
                          c->track_name);
            write_engine_log_text(line);
            result = -1;
            continue;
        }
        c->track = t;
        // On a track that isn't cyclic, the camera's next point stays as it was.
        if (t->cyclic) c->next_point_on_track = camera_get_next_track_point_index(c);
    }
    for (camera *c = first; c; c = c->next) camera_update_track_target_point(c);
    return result;
}

int camera_get_next_track_point_index(const camera *c) {
    if (!c->track || c->track->point_count <= 0) return 0;
    double p[3];
    camera_get_location(c, p);
    // Track points are stored without the camera's offset, so it is taken off before the search.
    sub_vec(p, c->track_offset);
    const int next = track_find_closest_point(c->track, p) + 1;
    // Wraps past the end: on a track of 5 points, closest point 4 gives 5, which becomes 0.
    return next < c->track->point_count ? next : 0;
}

void camera_update_track_target_point(camera *c) {
    if (!c->track || c->track->point_count <= 0) return;
    int i = c->next_point_on_track;
    // An index outside the track falls back to point 0 for this calculation only; the camera's
    // field isn't corrected.
    if (i < 0 || i >= c->track->point_count) i = 0;
    camera_get_location(c, c->track_target_point);
    // Only the height comes from the track, so the target lies straight above or below the camera.
    // Points are flat x, y, z triples: point 2 has its height at element 8.
    c->track_target_point[2] = c->track->points[3 * i + 2] + c->track_offset[2];
}
