/*
 * Moves whole lists of point handles, coordinates and live marks between vectors and the engine,
 * one call per list. A length that list_count refuses returns -1 before the engine is called or an
 * output resized. Coordinates lie flat: point i takes elements 3i to 3i + 2.
 */
#include "engine/gizmo_calls.h"

#include "engine/binding.h"
#include "engine/engine_facade.h"
#include "engine/list_count.h"

namespace braxel::engine {
using namespace vornix;

int points_xyz(const std::vector<handle> &points, std::vector<double> &xyz) {
    int count = list_count(points.size());
    if (count < 0) return -1;
    xyz.resize(3 * points.size());
    return call([&] { return VORNIX_point_get_xyz_list(points.data(), count, xyz.data()); });
}

int points_xyz(const std::vector<handle> &points, double *xyz) {
    int count = list_count(points.size());
    if (count < 0) return -1;
    return call([&] { return VORNIX_point_get_xyz_list(points.data(), count, xyz); });
}

int points_set_xyz(const std::vector<handle> &points, const std::vector<double> &xyz) {
    int count = list_count(points.size());
    // The engine is told only the number of points, so a short xyz must stop here: two points need
    // six doubles.
    if (count < 0 || xyz.size() < 3 * points.size()) return -1;
    return call([&] { return VORNIX_point_set_xyz_list(points.data(), count, xyz.data()); });
}

int points_alive(const std::vector<handle> &points, std::vector<int> &alive) {
    int count = list_count(points.size());
    if (count < 0) return -1;
    alive.resize(points.size());
    return call([&] { return VORNIX_point_is_point_list(points.data(), count, alive.data()); });
}

}  // namespace braxel::engine
