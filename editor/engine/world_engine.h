#pragma once
// The engine calls of the world files: load, add and save, the groups' tree and enabling, the save
// flags of cameras, tracks and backgrounds, and the bitmaps' names.
#include <array>
#include <string>
#include <vector>

#include "engine/engine_facade.h"

namespace braxel::engine {

// 0 or -1. A null file name (nullptr) starts an empty world.
int load_world(const char *file, const char *world_folder, const char *bitmaps_folder, int flags);
// The added world's group; 0 when the engine failed.
handle add_world(const std::string &file, const std::string &bitmaps_folder, const std::array<double, 3> &location);
int save(const std::string &file, handle group, int flags);
// The engine's last reported error text.
std::string last_error();

handle group_create(const std::string &name);
handle group_by_name(const std::string &name);
std::vector<handle> all_groups();  // in the engine's order
handle father_of(handle group);
void set_father(handle group, handle father);
bool is_included(handle group, handle in);
bool is_disabled(handle group);
void disable_group(handle group, bool disabled);
std::array<double, 6> bounding_box(handle group);
void set_location(handle group, const std::array<double, 3> &location);
std::string group_name(handle group);

// Save flag 1 on every camera, then every track, then every background.
void set_all_save_flags();
handle camera_create(const std::string &name);
void set_atmospheric_intensity(double intensity);
// The names of the bitmaps in the engine's table.
std::vector<std::string> bitmap_names();

}  // namespace braxel::engine
