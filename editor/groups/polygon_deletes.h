#pragma once
// Polygons taken out of their group and put back: the delete commands of the edit-polygon and
// edit-point panels take them out reversibly, their undo record puts them back or, when it leaves
// the history with the deletion in force, destroys them.
#include <cstdint>
#include <functional>
#include <vector>

namespace braxel {

// Each polygon leaves its group, is brought up to date and disabled; `remove_node` (when given)
// takes its node "Pol<handle>" off the group tree, a polygon without a node being no error.
void FakeDeletePols(const std::vector<std::uint32_t> &polygons, const std::function<void(std::uint32_t)> &remove_node);
// Each polygon goes back into the group, is brought up to date and enabled. The tree is left alone.
void UnDeletePols(const std::vector<std::uint32_t> &polygons, std::uint32_t group);
// Each polygon that still stands deleted (alive, in no group, disabled) is destroyed.
void DeletePolsPermanently(const std::vector<std::uint32_t> &polygons);

}  // namespace braxel
