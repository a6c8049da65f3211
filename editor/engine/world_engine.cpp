#include "engine/world_engine.h"

#include "engine/binding.h"

namespace braxel::engine {

int load_world(const char *file, const char *world_folder, const char *bitmaps_folder, int flags) {
    return call([&] { return vornix::VORNIX_engine_load_world(file, world_folder, bitmaps_folder, flags); });
}

handle add_world(const std::string &file, const std::string &bitmaps_folder, const std::array<double, 3> &location) {
    handle g = call([&] { return vornix::VORNIX_engine_add_world(file.c_str(), "", bitmaps_folder.c_str(), location.data()); });
    return g == static_cast<handle>(-1) ? 0 : g;
}

int save(const std::string &file, handle group, int flags) {
    return call([&] { return vornix::VORNIX_engine_save(file.c_str(), group, flags); });
}

std::string last_error() {
    const char *text = call([&] { return vornix::VORNIX_engine_get_last_error(); });
    return text ? text : "";
}

handle group_create(const std::string &name) { return call([&] { return vornix::VORNIX_group_create(name.c_str()); }); }
handle group_by_name(const std::string &name) {
    return call([&] { return vornix::VORNIX_group_get_using_name(name.c_str()); });
}

std::vector<handle> all_groups() {
    std::vector<handle> groups;
    for (handle g = call([] { return vornix::VORNIX_group_get_first_group(); }); g;
         g = call([&] { return vornix::VORNIX_group_get_next(g); }))
        groups.push_back(g);
    return groups;
}

handle father_of(handle group) { return call([&] { return vornix::VORNIX_group_get_father_group(group); }); }
void set_father(handle group, handle father) {
    call([&] { return vornix::VORNIX_group_set_father_group(group, father); });
}
bool is_included(handle group, handle in) {
    return call([&] { return vornix::VORNIX_group_is_groupA_included_in_groupB(group, in); }) == 1;
}
bool is_disabled(handle group) { return call([&] { return vornix::VORNIX_group_is_disable(group); }) == 1; }
void disable_group(handle group, bool disabled) {
    call([&] { return vornix::VORNIX_group_disable(group, disabled ? 1 : 0); });
}

std::array<double, 6> bounding_box(handle group) {
    std::array<double, 6> box{};
    call([&] { return vornix::VORNIX_group_get_bounding_box(group, box.data()); });
    return box;
}

void set_location(handle group, const std::array<double, 3> &location) {
    call([&] { return vornix::VORNIX_group_set_location(group, location.data()); });
}

std::string group_name(handle group) {
    const char *name = call([&] { return vornix::VORNIX_group_get_name(group); });
    return name ? name : "";
}

void set_all_save_flags() {
    for (handle c = call([] { return vornix::VORNIX_camera_get_first_camera(); }); c;
         c = call([&] { return vornix::VORNIX_camera_get_next_camera(c); }))
        call([&] { return vornix::VORNIX_camera_set_save_flag(c, 1); });
    for (handle t = call([] { return vornix::VORNIX_track_get_first_track(); }); t;
         t = call([&] { return vornix::VORNIX_track_get_next(t); }))
        call([&] { return vornix::VORNIX_track_set_save_flag(t, 1); });
    for (handle b = call([] { return vornix::VORNIX_background_get_first_background(); }); b;
         b = call([&] { return vornix::VORNIX_background_get_next(b); }))
        call([&] { return vornix::VORNIX_background_set_save_flag(b, 1); });
}

handle camera_create(const std::string &name) { return call([&] { return vornix::VORNIX_camera_create(name.c_str()); }); }

void set_atmospheric_intensity(double intensity) {
    call([&] { vornix::VORNIX_engine_set_atmospheric_effect_intensity(intensity); });
}

std::vector<std::string> bitmap_names() {
    std::vector<std::string> names;
    for (handle b = call([] { return vornix::VORNIX_bitmap_get_first_bitmap(); }); b;
         b = call([&] { return vornix::VORNIX_bitmap_get_next(b); })) {
        const char *name = call([&] { return vornix::VORNIX_bitmap_get_name(b); });
        if (name) names.emplace_back(name);
    }
    return names;
}

}  // namespace braxel::engine
