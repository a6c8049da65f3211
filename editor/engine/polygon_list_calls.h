#pragma once
// The engine calls that take a whole list of polygons: a command or undo record working on a large
// selection otherwise pays one call per polygon for each step (two a point for a walk of the
// points: the first point, then each next one).
#include <vector>

#include "braxel_calls.h"

namespace braxel::engine {

// The points of the listed polygons, polygon after polygon and each polygon's in the order
// polygon_first_point and point_next walk them: `counts` gets each polygon's number of points and
// `points` their handles (both resized to fit). The number of points, or -1 (both emptied, nothing
// else changed) when a handle of the list is not a live polygon or the list is too long for one
// call.
int polygons_points(const std::vector<handle> &polygons, std::vector<int> &counts, std::vector<handle> &points);

// Marks each handle of the list in `alive` (resized to fit): 1 for a live polygon, else 0, without
// any message. The number of live polygons, or -1 (nothing marked) for a list too long for one call.
int polygons_alive(const std::vector<handle> &polygons, std::vector<int> &alive);
// Puts each listed polygon into the group, brings it up to date and disables it (`disabled` 1) or
// enables it (0), one polygon after another as polygon_set_group, polygon_is_valid and
// polygon_disable or polygon_enable would: the number found valid, or -1 (nothing changed) when a
// handle is bad or the list is too long for one call.
int polygons_set_group(const std::vector<handle> &polygons, handle group, int disabled);
// The centre of each listed polygon as polygon_center gives it, three doubles each, into `centres`
// (resized to fit): the number of polygons that have points (a polygon without points gets 0, 0, 0
// and no log line), or -1 (nothing written) when a handle is bad or the list is too long.
int polygons_centres(const std::vector<handle> &polygons, std::vector<double> &centres);

}  // namespace braxel::engine
