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
        if (t->cyclic && t->point_count > 0) {
            double p[3];
            camera_get_location(c, p);
            sub_vec(p, c->track_offset);
            const int nearest = track_find_closest_point(t, p);
            c->next_point_on_track = nearest + 1 < t->point_count ? nearest + 1 : 0;
        }
    }
    // LATER(motion): every camera's track offset and next point are recomputed here (the track
    // target point of each camera).
    return result;
}
