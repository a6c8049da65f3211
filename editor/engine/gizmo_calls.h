#pragma once
// The engine calls of the transform gizmo, the numeric transform dialog and their undo records.
#include <cstdint>
#include <vector>

namespace braxel::engine {

using handle = std::uint32_t;

int group_set_rotate_reference_point(handle group, const double point[3]);
int group_center_of_mass(handle group, double centre[3]);
// The positions of the points, three doubles each, into `xyz` (resized to fit): the count, or -1
// (nothing read) when a handle of the list is bad.
int points_xyz(const std::vector<handle> &points, std::vector<double> &xyz);
// Sets the positions (three doubles per point), then brings every polygon owning one of the points
// up to date once: the number of polygons, or -1 (nothing changed) when a handle or a number is bad.
int points_set_xyz(const std::vector<handle> &points, const std::vector<double> &xyz);

}  // namespace braxel::engine
