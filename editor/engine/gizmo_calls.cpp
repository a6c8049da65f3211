#include "engine/gizmo_calls.h"

#include <limits>

#include "engine/binding.h"
#include "engine/engine_facade.h"

namespace braxel::engine {
using namespace vornix;

int group_set_rotate_reference_point(handle group, const double point[3]) {
    return call([&] { return VORNIX_group_set_rotate_reference_point(group, point); });
}
int group_center_of_mass(handle group, double centre[3]) {
    return call([&] { return VORNIX_group_get_center_of_mass(group, centre); });
}

namespace {

// A list's length as the engine's count; a list too long for one call is refused whole.
int list_count(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max() / 3)) return -1;
    return static_cast<int>(size);
}

}  // namespace

int points_xyz(const std::vector<handle> &points, std::vector<double> &xyz) {
    int count = list_count(points.size());
    if (count < 0) return -1;
    xyz.resize(3 * points.size());
    return call([&] { return VORNIX_point_get_xyz_list(points.data(), count, xyz.data()); });
}

int points_set_xyz(const std::vector<handle> &points, const std::vector<double> &xyz) {
    int count = list_count(points.size());
    if (count < 0 || xyz.size() < 3 * points.size()) return -1;
    return call([&] { return VORNIX_point_set_xyz_list(points.data(), count, xyz.data()); });
}

}  // namespace braxel::engine
