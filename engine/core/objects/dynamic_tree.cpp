// The object hierarchy (fathers and sons) and an object's place on its track.
#include "core/chase/chase_codes.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/tracks/track.h"
#include "core/world/world_state.h"

// Objects link only upwards, to their father; sons are found by scanning the world list for
// objects whose walk up arrives at the one asked about. The first/next pairs resume from the last
// son's `next`, so that son must still be in the world list. Making an object its own ancestor is
// refused with -1, while a null father makes it a root. The track functions pick the next point
// from the object's location and take a target height from it.
int dynamic_set_father(dynamic_object *o, dynamic_object *f) {
    for (const dynamic_object *up = f; up; up = up->father)
        if (up == o) return -1;
    o->father = f;
    return 0;
}

int dynamic_is_included_in(const dynamic_object *a, const dynamic_object *b) {
    // A null `b` contains everything, and an object is included in itself; the son searches
    // therefore exclude `o` explicitly.
    if (!b) return 1;
    // The walk up stops after as many steps as there are objects, should fathers ever loop.
    int guard = 1 << 20;
    for (const dynamic_object *up = a; up && guard-- > 0; up = up->father)
        if (up == b) return 1;
    return 0;
}

namespace {
template <typename Matches>
dynamic_object *next_matching(dynamic_object *from, Matches matches) {
    for (dynamic_object *s = from; s; s = s->next)
        if (matches(s)) return s;
    return nullptr;
}
}  // namespace

dynamic_object *dynamic_get_first_son(dynamic_object *o) {
    return next_matching(world_lists.dynamic_objects,
                         [o](dynamic_object *s) { return s != o && dynamic_is_included_in(s, o); });
}

dynamic_object *dynamic_get_next_son(dynamic_object *o, dynamic_object *s) {
    if (!s) return nullptr;
    return next_matching(s->next, [o](dynamic_object *n) { return n != o && dynamic_is_included_in(n, o); });
}

dynamic_object *dynamic_get_first_direct_son(dynamic_object *o) {
    return next_matching(world_lists.dynamic_objects, [o](dynamic_object *s) { return s->father == o; });
}

dynamic_object *dynamic_get_next_direct_son(dynamic_object *o, dynamic_object *s) {
    if (!s) return nullptr;
    return next_matching(s->next, [o](dynamic_object *n) { return n->father == o; });
}

// Averages the locations of `o` and its descendants, unweighted, and returns how many there were.
// With none, `out` stays at zero.
int dynamic_get_center_of_tree(dynamic_object *o, double *out) {
    set_vec(out, 0, 0, 0);
    int n = 0;
    for (dynamic_object *s = world_lists.dynamic_objects; s; s = s->next) {
        if (!dynamic_is_included_in(s, o)) continue;
        double p[3];
        dynamic_get_location(s, p);
        add_vec(out, p);
        ++n;
    }
    if (n) mul_vec_scalar(out, out, 1.0 / n);
    return n;
}

int dynamic_get_next_track_point_index(const dynamic_object *o) {
    if (!o->track || o->track->point_count <= 0) return 1;
    double p[3];
    dynamic_get_location(o, p);
    // The object runs beside the track by this offset, so it is taken off before comparing with
    // the track's points.
    sub_vec(p, o->track_offset);
    const int next = track_get_closest_segment(o->track, p) + 1;
    // Segment i leads to point i + 1, and the end wraps round: with 4 points, segment 3 gives 4,
    // which becomes 0.
    return next >= o->track->point_count ? 0 : next;
}

void dynamic_update_track_target(dynamic_object *o) {
    if (!o->track || o->track->point_count <= 0) return;
    int i = o->next_track_point;
    if (i < 0 || i >= o->track->point_count) i = 0;
    dynamic_get_location(o, o->location_before_falling);
    // Only the height comes from the track: point 2 has it at element 8. The x and y parts remain
    // the object's own.
    o->location_before_falling[2] = o->track->points[3 * i + 2] + o->track_offset[2];
}

void dynamic_track_update(dynamic_object *o) {
    if (!chase_is_track(o->chase_type)) return;
    // Runs before the index is renewed, so the target height belongs to the point chosen earlier.
    dynamic_update_track_target(o);
    o->next_track_point = dynamic_get_next_track_point_index(o);
}
