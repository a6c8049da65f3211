#pragma once
// Tracks: named polylines of points in world space, open or closed (cyclic), that movers follow.
// The world keeps them in its tracks list. A position on a track is a point index: the index of
// the track point the mover heads for. Movers add their own offset to every point.
#include <cstdint>
#include <string>

#include "vornix_types.h"

struct track {
    int kind;  // VORNIX_KIND_TRACK
    track *next;
    int point_count;    // points in use
    int cyclic;         // 1: the last point connects back to the first
    char *name;         // owned
    double *points;     // owned; stored_points x (x, y, z)
    int save_flag;      // 1: written with the world
    int stored_points;  // points the array holds; point_count never exceeds it
    std::uint8_t part_of_last_world;  // 1: read from the world file loaded or added last
    vornix_handle handle;
};

// A new empty track with a handle, not in any list; NULL (reported) without memory.
track *init_jtrack();
// Frees the name, the points and the record.
void free_track(track *t);
// Frees every track of the list and empties it.
void free_track_list(track **head);
// Takes the track out of the list: 0, or -1 when the list does not hold it.
int track_unlink(track **head, track *t);

// The first track named `name` without case, or NULL.
track *track_find_using_name(track *head, const char *name);
// Leaves a free name unchanged (0); else appends "_2", "_3", ... up to "_99999", the first that no
// track uses (0). -1 (reported, name unchanged) when all are taken.
int trk_find_unique_name(track *head, std::string &name);
// A new track with a copy of `count` points, named uniquely against the list (not put in it).
// NULL (reported under `caller`) for a NULL name, a negative count, NULL points with a count, or
// no memory.
track *track_create(track *head, const char *name, int cyclic, const double *points, int count,
                    const char *caller);
// Replaces the points by a copy of `count` new ones: 0, or -1 (reported under `caller`, track
// unchanged) for a negative count, NULL points with a count, or no memory.
int track_set_points_buffer(track *t, const double *points, int count, const char *caller);

// Takes the listed points out, the others closing up in order in the track's own array (which
// keeps its size): the number left. Entries may come in any order and repeat; those outside
// 0 .. point_count - 1 are passed over. -1 (reported under `caller`, track unchanged) for a
// negative count or NULL indexes with a count.
int track_delete_points(track *t, const int *indexes, int count, const char *caller);

// Index of the nearest point (the first of equally near ones); -1 without points.
int track_find_closest_point(const track *t, const double *p);
// Index of the first point of the nearest segment. The closing segment (last point to the first)
// is measured first, even on an open track, and gives count - 1; with one point or none the
// result is count - 1. A segment whose two ends coincide measures the distance to that point.
int track_get_closest_segment(const track *t, const double *p);

// Walks `distance` along the track from p, which lies on the segment that starts at point
// `index`; p moves to each point passed. out is the place reached; the result is the index of the
// segment it lies on. An open track stops at its last point.
int track_advance_from_point(const track *t, double *p, double distance, int index, double *out);
// Moves a mover at `position` heading for point `next_index` by `distance` (the mover's offset is
// added to every point; position is changed in place into track space). out is the new position;
// the result is the new next index.
int track_advance_position(const track *t, const double *offset, double *position, int next_index,
                           double distance, double *out);
// The direction towards point `index` from position, blended into `direction` by `factor`, unit
// length, into out; the result of normalizing it (0, or -1 for a zero vector).
int track_get_blended_direction(const track *t, const double *position, const double *direction, int index,
                                double factor, double *out);

