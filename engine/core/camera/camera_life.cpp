// Making, listing, naming and freeing cameras, and the world's current camera.
#include <cstdio>
#include <cstring>

#include "core/camera/camera.h"
#include "core/records/intrusive_list.h"
#include "core/records/new_record.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"

namespace {

// Room for "_99999" and the terminator after a name.
constexpr std::size_t name_suffix_room = 8;
// The search in camera_find_unique_name stops here. "_99999" with its terminator takes 7 of the 8
// bytes in name_suffix_room, so a much larger limit needs more room there too.
constexpr int last_name_number = 99999;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the name without a trailing "_<digits>". The scan never looks at the first
// character, so "_2" stays whole; digits without an underscore before them stay too.
std::size_t name_base_length(const char *name) {
    std::size_t length = std::strlen(name);
    std::size_t i = length;
    while (i > 1 && is_digit(name[i - 1])) --i;
    if (i < length && i > 1 && name[i - 1] == '_') return i - 1;
    return length;
}

// Both ends are excluded, and NaN fails the comparisons too.
bool is_legal_field_of_view(double degrees) { return degrees > 0.0 && degrees < 180.0; }

// A width or height of zero passes, but the distance must be strictly positive.
bool are_legal_params(int width, int height, double distance_from_eye) {
    return width >= 0 && height >= 0 && distance_from_eye > 0.0;
}

// The settings that come from the caller, shared by making and rebuilding a camera.
void store_picture_settings(camera *c, int width, int height, double field_of_view, int has_culling_depth,
                            double culling_depth, double distance_from_eye) {
    camera_store_size(c, width, height);
    c->has_culling_depth = has_culling_depth;
    c->culling_depth = culling_depth;
    c->field_of_view = field_of_view;
    c->distance_from_eye = distance_from_eye;
    // This call gets nothing but the camera, so the new settings must be stored before it.
    camera_update_projection(c);
}

// The name made unique against the world's cameras, as an engine-owned copy; NULL on failure.
char *unique_name_copy(const char *name) {
    // The search may lengthen the name in place, so it works on a larger scratch buffer: "cam"
    // gets 3 + 8 = 11 bytes.
    std::size_t size = std::strlen(name) + name_suffix_room;
    auto *buffer = static_cast<char *>(j_alloc(size));
    if (!buffer) return nullptr;
    jstrcpy(buffer, size, name);
    char *copy = nullptr;
    if (camera_find_unique_name(world_lists.cameras, buffer, size) == 0) copy = j_strdup(buffer);
    j_free(buffer);
    return copy;
}

}  // namespace

// Returns a camera that is on no list; the caller owns it until camera_add_camera links it. The
// name is unique only against the cameras in world_lists.cameras at this moment, so add one camera
// before making the next.
camera *camera_init(const char *name, int width, int height, double field_of_view, int has_culling_depth,
                    double culling_depth, const double *location, const double *direction,
                    double distance_from_eye) {
    // A bad angle is replaced here, while camera_rebuild refuses it.
    if (!is_legal_field_of_view(field_of_view)) {
        reportf("camera_init: illegal value for field_of_view. Using 90 instead\n");
        field_of_view = 90.0;
    }
    if (!name || !location || !direction || !are_legal_params(width, height, distance_from_eye)) {
        reportf("camera_init: illegal input params\n");
        return nullptr;
    }
    camera *c = new_record<camera>();
    if (!c) {
        reportf("camera_init: cant alloc mem 1\n");
        return nullptr;
    }
    c->perspective = 1;
    c->name = unique_name_copy(name);
    c->track_name = j_strdup("NO_TRACK");
    if (!c->name || !c->track_name) {
        reportf("camera_init: cant alloc mem 1\n");
        // From here on a failure goes through free_camera, so that the strings already made are
        // released along with the record.
        free_camera(c);
        return nullptr;
    }
    c->last_tick = 0;
    c->speed_per_second = 1;
    store_picture_settings(c, width, height, field_of_view, has_culling_depth, culling_depth, distance_from_eye);
    if (init_frustum_matrix(c, location, direction) != 0) {
        reportf("camera_init: init_frustum_matrix failed\n");
        free_camera(c);
        return nullptr;
    }
    camera_update_frustum(c);
    c->chase_softness = 0.4;
    c->next_point_on_track = 1;
    c->chase_type = 0;
    c->falling = 0;
    c->fall_through_dynamic_objects = 0;
    return c;
}

int camera_rebuild(camera *c, int width, int height, double field_of_view, int has_culling_depth,
                   double culling_depth, const double *location, const double *direction,
                   double distance_from_eye) {
    // Everything is checked before the first write, so refused input leaves the camera as it was.
    if (!c || !location || !direction || !are_legal_params(width, height, distance_from_eye) ||
        !is_legal_field_of_view(field_of_view)) {
        reportf("camera_rebuild: illegal input params\n");
        return -1;
    }
    store_picture_settings(c, width, height, field_of_view, has_culling_depth, culling_depth, distance_from_eye);
    if (init_frustum_matrix(c, location, direction) != 0) reportf("camera_rebuild: init_frustum_matrix failed\n");
    camera_update_frustum(c);
    return 0;
}

camera *camera_create_default_camera(camera **list) {
    // A world added to the loaded one brings its cameras into a world that has some already.
    if (load_options.adding_a_world) return nullptr;
    const double location[3] = {0, 0, 0};
    const double direction[3] = {-1, 0, 0};
    camera *c = camera_init("default_camera", 100, 100, 90.0, 0, 0.0, location, direction, 4.0);
    if (!c) return nullptr;
    // Until the add succeeds the camera still belongs to this function, which must free it on
    // failure.
    if (camera_add_camera(c, list) != 0) {
        free_camera(c);
        return nullptr;
    }
    return c;
}

int camera_add_camera(camera *c, camera **list) {
    // Only the address of the list head is checked; a null head is not refused.
    if (!c || !list) {
        reportf("camera_add_camera: got a null pointer\n");
        return -1;
    }
    intrusive_list<camera>::push_back(list, c);
    return 0;
}

// Takes the camera off the list without freeing it, so the caller holds it afterwards. NULL means
// that nothing was removed.
camera *camera_unlink(camera **list, camera *c) {
    return intrusive_list<camera>::remove(list, c) ? c : nullptr;
}

// Does not unlink the camera: one that is on a list must go through camera_unlink first, or its
// neighbours keep pointing at a freed record.
void free_camera(camera *c) {
    if (!c) return;
    // The world must not keep rendering from a record that is gone.
    if (world_lists.current_camera == c) world_lists.current_camera = nullptr;
    j_free(c->name);
    j_free(c->track_name);
    j_free(c->chase_name);
    j_free(c->chase_type_name);
    drop_record(c);
}

// The caller's head pointer is left unchanged and must not be followed afterwards.
void free_all_cameras(camera *first) {
    while (first) {
        // The link lives in the record itself, so it has to be read before the record is freed.
        camera *next = first->next;
        free_camera(first);
        first = next;
    }
}

camera *camera_find_using_name(camera *first, const char *name) {
    return intrusive_list<camera>::find_by_name(first, name);
}

// Leaves a free name alone. For a taken one it drops any number suffix and counts up from 2: if
// "cam_7" is taken, it tries "cam_2", then "cam_3". The buffer changes only when a free name is
// found; on failure it keeps the old text.
int camera_find_unique_name(camera *first, char *buffer, std::size_t buffer_size) {
    // strnlen equal to the size means there is no terminator within the buffer.
    if (!buffer || buffer_size == 0 || strnlen(buffer, buffer_size) == buffer_size) {
        reportf("camera_find_unique_name: bad arguments\n");
        return -1;
    }
    if (!camera_find_using_name(first, buffer)) return 0;
    std::size_t base_length = name_base_length(buffer);
    auto *candidate = static_cast<char *>(j_alloc(base_length + name_suffix_room));
    if (!candidate) {
        reportf("camera_find_unique_name: cant alloc mem\n");
        return -1;
    }
    int result = -1;
    for (int k = 2; k <= last_name_number; ++k) {
        int n = std::snprintf(candidate, base_length + name_suffix_room, "%.*s_%d", static_cast<int>(base_length),
                              buffer, k);
        // n leaves out the terminator, so "cam_2" gives 5 and needs 6 bytes. Later numbers are
        // never shorter, so there is no point in going on.
        if (n < 0 || static_cast<std::size_t>(n) >= buffer_size) {
            reportf("camera_find_unique_name: name does not fit its buffer\n");
            j_free(candidate);
            return -1;
        }
        if (!camera_find_using_name(first, candidate)) {
            // The extra byte copies the terminator.
            std::memcpy(buffer, candidate, static_cast<std::size_t>(n) + 1);
            result = 0;
            break;
        }
    }
    // Reached with a failure only when every number from 2 to last_name_number is taken.
    if (result != 0) reportf("camera_find_unique_name: very strange indeed !\n");
    j_free(candidate);
    return result;
}

camera *get_current_camera() {
    camera *c = world_lists.current_camera;
    // The frustum is brought up to date on request, so code that moves a camera can just clear the
    // flag. The result is NULL when no camera is current.
    if (c && !c->frustum_up_to_date) camera_update_frustum(c);
    return c;
}

void set_current_camera(camera *c) {
    // NULL is ignored and keeps the present camera, so this cannot be used to clear it.
    if (!c) return;
    world_lists.current_camera = c;
    if (!c->frustum_up_to_date) camera_update_frustum(c);
}
