/*
 * Adds a world file to the current world and collects the engine's groups and bitmap names into
 * vectors. The two walks follow the engine's first and next calls until a handle is 0.
 */
#include "engine/world_engine.h"

#include "engine/binding.h"

namespace braxel::engine {

handle add_world(const std::string &file, const std::string &bitmaps_folder, const std::array<double, 3> &location) {
    handle g = call([&] { return vornix::VORNIX_engine_add_world(file.c_str(), "", bitmaps_folder.c_str(), location.data()); });
    // The engine's failure value, -1, is 4294967295 as a handle and would pass for a real one, so
    // it becomes 0.
    return g == static_cast<handle>(-1) ? 0 : g;
}

std::vector<handle> all_groups() {
    std::vector<handle> groups;
    for (handle g = call([] { return vornix::VORNIX_group_get_first_group(); }); g;
         g = call([&] { return vornix::VORNIX_group_get_next(g); }))
        groups.push_back(g);
    return groups;
}

std::vector<std::string> bitmap_names() {
    std::vector<std::string> names;
    for (handle b = call([] { return vornix::VORNIX_bitmap_get_first_bitmap(); }); b;
         b = call([&] { return vornix::VORNIX_bitmap_get_next(b); })) {
        const char *name = call([&] { return vornix::VORNIX_bitmap_get_name(b); });
        // A bitmap without a name is skipped, so positions here need not match the table's.
        if (name) names.emplace_back(name);
    }
    return names;
}

}  // namespace braxel::engine
