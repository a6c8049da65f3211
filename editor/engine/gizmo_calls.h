#pragma once
// The engine calls of the transform gizmo, the numeric transform dialog and their undo records.
#include <cstdint>

namespace braxel::engine {

using handle = std::uint32_t;

int group_set_rotate_reference_point(handle group, const double point[3]);
int group_center_of_mass(handle group, double centre[3]);

}  // namespace braxel::engine
