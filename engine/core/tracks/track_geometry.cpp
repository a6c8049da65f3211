// Nearest points and segments of a track, and the walk of a mover along it.
#include <cmath>

#include "core/math/line.h"
#include "core/math/vector.h"
#include "core/tracks/track.h"

namespace {

const double *track_point(const track *t, int index) { return t->points + 3 * index; }

void copy3(double *dst, const double *src) {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
}

// Squared distance from p to the segment a-b; the distance to a when the ends coincide (the line
// measure refuses such a segment).
double segment_distance(const double *p, const double *a, const double *b) {
    const double d = get_square_distance_between_point_and_segment(p, a, b);
    return d < 0 ? get_square_distance(p, a) : d;
}

// The length of the closed polyline of a cyclic track.
double lap_length(const track *t) {
    double length = 0;
    // The modulo adds the closing stretch: three points sum 0-1, 1-2 and 2-0. A single point is
    // measured against itself and gives 0.
    for (int i = 0; i < t->point_count; ++i)
        length += get_distance(track_point(t, i), track_point(t, (i + 1) % t->point_count));
    return length;
}

}  // namespace

int track_find_closest_point(const track *t, const double *p) {
    int best_index = -1;
    double best = 1e200;
    for (int i = 0; i < t->point_count; ++i) {
        const double d = get_square_distance(p, track_point(t, i));
        // Strictly less, so the earlier of two equally near points stays; with no points the loop
        // never runs and -1 is returned.
        if (d < best) {
            best = d;
            best_index = i;
        }
    }
    return best_index;
}

int track_get_closest_segment(const track *t, const double *p) {
    const int count = t->point_count;
    if (count <= 1) return count - 1;
    int best_index = count - 1;
    double best = segment_distance(p, track_point(t, count - 1), track_point(t, 0));
    for (int i = 1; i < count; ++i) {
        const double d = segment_distance(p, track_point(t, i - 1), track_point(t, i));
        if (d < best) {
            best = d;
            // A segment goes by the index of its start point. With four points the closing segment
            // 3-0 is tried first, then 0, 1 and 2, and a tie keeps the one tried earlier.
            best_index = i - 1;
        }
    }
    return best_index;
}

int track_advance_from_point(const track *t, double *p, double distance, int index, double *out) {
    const int count = t->point_count;
    if (count <= 0) {
        copy3(out, p);
        return 0;
    }
    if (index < 0) index = 0;
    if (index >= count) index = count - 1;
    if (t->cyclic && distance > 0) {
        // Whole laps end where they began; a lap of length 0 would never end.
        const double lap = lap_length(t);
        if (lap < 1e-20) {
            const int next = (index + 1) % count;
            copy3(p, track_point(t, next));
            copy3(out, p);
            return next;
        }
        // With a lap of 10, a distance of 23 becomes 3, which saves the loop below from walking
        // the two full laps.
        if (distance > lap) distance = std::fmod(distance, lap);
    }
    int a = index;
    // On points at x = 0, 4 and 10, starting at x = 1 on segment 0 with distance 5: the point at 4
    // is 3 away, so p moves there with 2 left, and the walk ends at x = 6 on segment 1.
    for (;;) {
        int next = a + 1;
        if (next >= count) {
            if (!t->cyclic) {
                copy3(out, track_point(t, a));
                return a;
            }
            next = 0;
        }
        const double *target = track_point(t, next);
        const double d = get_distance(p, target);
        // A target reached exactly is not passed: out lands on it but the result is still the
        // segment before, and the next walk steps over it.
        if (d < distance) {
            copy3(p, target);
            distance -= d;
            a = next;
            continue;
        }
        // Guards the division by d below when p already stands on the target.
        if (d < 1e-20) {
            copy3(out, target);
            return next;
        }
        for (int k = 0; k < 3; ++k) out[k] = p[k] + (target[k] - p[k]) * distance / d;
        return a;
    }
}

int track_advance_position(const track *t, const double *offset, double *position, int next_index,
                           double distance, double *out) {
    const int count = t->point_count;
    sub_vec(position, offset);
    // The mover heads for next_index, so it is on the segment that starts one point earlier;
    // heading for point 0 means the closing segment, count - 1.
    int a = next_index - 1;
    if (a < 0) a = count - 1;
    int result = track_advance_from_point(t, position, distance, a, out) + 1;
    // Past the last point a cyclic track heads for point 0 again, while an open one keeps heading
    // for its last point.
    if (result >= count) result = t->cyclic ? 0 : count - 1;
    // Reached by an open track without points, where count - 1 is -1.
    if (result < 0) result = 0;
    add_vec(out, offset);
    return result;
}

int track_get_blended_direction(const track *t, const double *position, const double *direction, int index,
                                double factor, double *out) {
    if (t->point_count <= 0) {
        copy3(out, direction);
        return normalize_vector(out);
    }
    if (index < 0 || index >= t->point_count) index = t->point_count - 1;
    const double *target = track_point(t, index);
    double from[3];
    copy3(from, position);
    // A mover standing on its target has no direction to it, so the direction of the segment
    // leading there is used. Index 0 has no earlier point here and leaves towards zero.
    if (are_points_close(from, target, 1e-10)) copy3(from, track_point(t, index > 0 ? index - 1 : 0));
    double towards[3] = {target[0] - from[0], target[1] - from[1], target[2] - from[2]};
    normalize_vector(towards);
    // Factor 0 keeps the old direction and 1 turns fully to the target. Opposite unit vectors at
    // 0.5 cancel out, and normalizing then returns -1.
    for (int k = 0; k < 3; ++k) out[k] = direction[k] * (1 - factor) + towards[k] * factor;
    return normalize_vector(out);
}
