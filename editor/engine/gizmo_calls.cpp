#include "engine/gizmo_calls.h"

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

}  // namespace braxel::engine
