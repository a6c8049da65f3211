#pragma once
// The engine calls of the world files: add, the list of groups and the bitmaps' names. Saving
// (save), the last error (last_error), loading, groups, cameras and save flags are plain calls
// generated from the table of exports (braxel_calls.h).
#include <array>
#include <string>
#include <vector>

#include "engine/engine_facade.h"

namespace braxel::engine {

// The added world's group; 0 when the engine failed.
handle add_world(const std::string &file, const std::string &bitmaps_folder, const std::array<double, 3> &location);

std::vector<handle> all_groups();  // in the engine's order
// The names of the bitmaps in the engine's table.
std::vector<std::string> bitmap_names();

}  // namespace braxel::engine
