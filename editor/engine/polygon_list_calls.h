#pragma once
// The engine call that gives the points of a whole list of polygons: a command working on a large
// selection's points otherwise walks them two calls a point (the first point, then each next one).
#include <vector>

#include "braxel_calls.h"

namespace braxel::engine {

// The points of the listed polygons, polygon after polygon and each polygon's in the order
// polygon_first_point and point_next walk them: `counts` gets each polygon's number of points and
// `points` their handles (both resized to fit). The number of points, or -1 (both emptied, nothing
// else changed) when a handle of the list is not a live polygon or the list is too long for one
// call.
int polygons_points(const std::vector<handle> &polygons, std::vector<int> &counts, std::vector<handle> &points);

}  // namespace braxel::engine
