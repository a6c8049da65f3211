#pragma once
// The engine calls of the transform gizmo, the numeric transform dialog and their undo records. The
// plain calls are generated from the table of exports (braxel_calls.h); these take whole lists.
#include <vector>

#include "braxel_calls.h"

namespace braxel::engine {

// The positions of the points, three doubles each, into `xyz` (resized to fit): the count, or -1
// (nothing read) when a handle of the list is bad.
int points_xyz(const std::vector<handle> &points, std::vector<double> &xyz);
// The same into the caller's `xyz`, which holds three doubles for each point.
int points_xyz(const std::vector<handle> &points, double *xyz);
// Sets the positions (three doubles per point), then brings every polygon owning one of the points
// up to date once: the number of polygons, or -1 (nothing changed) when a handle or a number is bad.
int points_set_xyz(const std::vector<handle> &points, const std::vector<double> &xyz);
// Marks each handle of the list in `alive` (resized to fit): 1 for a live point, else 0, without
// any message. The number of live points, or -1 (nothing marked) for a list too long for one call.
int points_alive(const std::vector<handle> &points, std::vector<int> &alive);

}  // namespace braxel::engine
