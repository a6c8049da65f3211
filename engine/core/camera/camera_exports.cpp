// The camera exports: each checks its camera handle, then works on one camera of the world.
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <string>

#include "core/camera/camera.h"
#include "core/objects/dynamic_object.h"
#include "motion/motion.h"
#include "core/chase/chase_codes.h"
#include "core/collision/collision.h"
#include "core/collision/picking.h"
#include "core/frame/checks.h"
#include "core/groups/group.h"
#include "core/log/report.h"
#include "core/memory/checked_size.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/records/intrusive_list.h"
#include "core/text/jstring.h"
#include "core/tracks/track.h"
#include "core/world/world_state.h"
#include "render/rendering_manager.h"
#include "vornix_impl_camera.h"
#include "core/text/world_safe_name.h"

// The record's byte layout is fixed: a field that moves stops the build. Each offset follows from
// the field before it, so location at 40 plus three doubles puts x_axis at 64, and max_speed at
// 208 plus 8 bytes ends the record at 216 with no padding behind it.
static_assert(sizeof(vornix_camera_values) == 216);
static_assert(offsetof(vornix_camera_values, culling_depth) == 8);
static_assert(offsetof(vornix_camera_values, distance_from_eye) == 16);
static_assert(offsetof(vornix_camera_values, width) == 24);
static_assert(offsetof(vornix_camera_values, height) == 28);
static_assert(offsetof(vornix_camera_values, field_of_view) == 32);
static_assert(offsetof(vornix_camera_values, location) == 40);
static_assert(offsetof(vornix_camera_values, x_axis) == 64);
static_assert(offsetof(vornix_camera_values, y_axis) == 88);
static_assert(offsetof(vornix_camera_values, z_axis) == 112);
static_assert(offsetof(vornix_camera_values, speed) == 136);
static_assert(offsetof(vornix_camera_values, absolute_speed) == 160);
static_assert(offsetof(vornix_camera_values, force) == 168);
static_assert(offsetof(vornix_camera_values, friction) == 192);
static_assert(offsetof(vornix_camera_values, elasticity) == 200);
static_assert(offsetof(vornix_camera_values, max_speed) == 208);

namespace {

constexpr double degrees_to_radians = M_PI / 180.0;

// Common entry check of the exports: turns the handle into a camera and then makes sure none of
// the caller's pointers is NULL. A nullptr result means the export must return its own failure
// value without touching its arguments.
camera *checked_camera(vornix_handle handle, const char *export_name, std::initializer_list<const void *> arrays = {}) {
    camera *c = checked_record<camera>(handle, export_name);
    if (!c) return nullptr;
    for (const void *array : arrays) {
        if (!array) {
            reportf("%s: NULL argument\n", export_name);
            return nullptr;
        }
    }
    return c;
}

// Lets list ends and unset references be returned directly: no camera becomes handle 0.
vornix_handle handle_of(const camera *c) { return c ? c->handle : 0; }

// Rebuilds the projection with the camera's own values and another eye distance; the camera
// keeps its axes (a rebuild alone would level it).
int rebuild_keeping_axes(camera *c, double distance_from_eye) {
    double location[3], direction[3], x[3], y[3], z[3];
    camera_get_location(c, location);
    camera_get_direction(c, direction);
    camera_get_axis_system(c, x, y, z);
    // The direction alone cannot carry a roll: camera_rebuild derives a horizontal y axis from it,
    // so a camera banked by 30 degrees would come out at 0.
    const int result = camera_rebuild(c, c->width, c->height, c->field_of_view, c->has_culling_depth,
                                      c->culling_depth, location, direction, distance_from_eye);
    // Runs after a refused rebuild too. The axes read above are then simply stored again, and the
    // caller still gets the rebuild's result.
    camera_set_axis_system(c, x, y, z);
    return result;
}

// Stores the values exactly as the record holds them. absolute_speed is not derived from speed
// here and friction is not limited, unlike in the single setters, so a saved camera comes back
// with the same numbers.
void copy_motion_values(camera *c, const vornix_camera_values *v) {
    copy_vec(c->speed, v->speed);
    c->absolute_speed = v->absolute_speed;
    copy_vec(c->force, v->force);
    c->friction = v->friction;
    c->elasticity = v->elasticity;
    c->max_speed = v->max_speed;
}

double clamp_tilt(double tilt) { return tilt < -90 ? -90 : (tilt > 90 ? 90 : tilt); }

// Brings any angle into -90..270, the range camera_get_bank reports. fmod leaves a value between
// -360 and 360, after which one step of 360 is enough: 725 becomes 5, 300 becomes -60 and -100
// becomes 260. The two ends, -90 and 270, stay as they are.
double normal_bank(double bank) {
    bank = std::fmod(bank, 360.0);
    if (bank > 270) bank -= 360;
    if (bank < -90) bank += 360;
    return bank;
}

// Every camera that chased `gone` stops chasing it.
void forget_chased_camera(camera *gone) {
    // Only the reference is dropped; chase_name keeps its text. This has to run while the camera
    // record still exists, since the pointers in other records are compared with it.
    for (camera *c = world_lists.cameras; c; c = c->next)
        if (c->chased_camera == gone) c->chased_camera = nullptr;
    dynamic_forget_camera(gone);
}

// Shared by the two focus exports, which check the handle, show this box, ignore the value they
// were given and return 0.
void under_construction() {
    show_warning_box_with_caption("API function VORNIX_camera_set_focus()\nIs not working yet", "Under construction !!");
}

}  // namespace

namespace vornix_impl {

// Start of a walk over the world's cameras, continued with VORNIX_camera_get_next_camera until
// that returns 0. An empty world gives 0 at once.
vornix_handle VORNIX_camera_get_first_camera(const char *) { return handle_of(world_lists.cameras); }

// 0 means the end of the list as well as a bad handle. A caller that deletes cameras while walking
// must fetch the next handle before it deletes the present one.
vornix_handle VORNIX_camera_get_next_camera(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? handle_of(c->next) : 0;
}

vornix_handle VORNIX_camera_get_using_name(const char *export_name, const char *name) {
    if (!name) {
        show_warning_box((std::string(export_name) + ": got a NULL string\n").c_str());
        return 0;
    }
    return handle_of(camera_find_using_name(world_lists.cameras, name));
}

vornix_handle VORNIX_camera_get_current(const char *) { return handle_of(get_current_camera()); }

int VORNIX_camera_set_current(const char *export_name, vornix_handle h, uint32_t window) {
    camera *c = checked_camera(h, export_name);
    if (!c) return -1;
    // Asked only after the handle has passed, so a bad handle is turned down before world_guard
    // gets a say. Past this point the result is whatever set_active_camera returns.
    if (world_guard(export_name)) return -1;
    return set_active_camera(window, c);
}

// Appends a camera of 300 x 300 with a field of view of 90, culling off and an eye distance of 4,
// placed at the origin. Looking along (-1, 0, 0) makes its axes the world axes: x = (1, 0, 0), y =
// (0, 1, 0), z = (0, 0, 1). The name may come out numbered, because camera_init makes it unique.
vornix_handle VORNIX_camera_create(const char *export_name, const char *name) {
    const world_safe_text safe(name);  // stored as a world file can hold it
    name = safe.get();
    if (world_guard(export_name)) return 0;
    const double location[3] = {0, 0, 0}, direction[3] = {-1, 0, 0};
    camera *c = camera_init(name, 300, 300, 90, 0, 0, location, direction, 4);
    if (!c || camera_add_camera(c, &world_lists.cameras) != 0) {
        // The camera is not in the list yet, so it has to be freed here; nothing else would
        // release its handle and its texts.
        if (c) free_camera(c);
        reportf("%s: failed to init camera\n", export_name);
        return 0;
    }
    return c->handle;
}

// Fills the record that VORNIX_camera_recreate and VORNIX_camera_set_values take. It holds the
// view, the axes and the motion values; name, track and chase settings are not part of it and have
// to be kept by the caller. A NULL record gives -1 without a report from this function.
int VORNIX_camera_save(const char *export_name, vornix_handle h, vornix_camera_values *v) {
    camera *c = checked_camera(h, export_name);
    if (!c || !v) return -1;
    *v = vornix_camera_values{};
    v->has_culling_depth = c->has_culling_depth;
    v->culling_depth = c->culling_depth;
    v->distance_from_eye = c->distance_from_eye;
    v->width = c->width;
    v->height = c->height;
    v->field_of_view = c->field_of_view;
    camera_get_location(c, v->location);
    camera_get_axis_system(c, v->x_axis, v->y_axis, v->z_axis);
    copy_vec(v->speed, c->speed);
    v->absolute_speed = c->absolute_speed;
    copy_vec(v->force, c->force);
    v->friction = c->friction;
    v->elasticity = c->elasticity;
    v->max_speed = c->max_speed;
    return 0;
}

vornix_handle VORNIX_camera_recreate(const char *export_name, const char *name, const vornix_camera_values *v) {
    const world_safe_text safe(name);  // stored as a world file can hold it
    name = safe.get();
    if (!v) {
        reportf("%s: NULL argument\n", export_name);
        return 0;
    }
    // Only a legal direction to get through camera_init, which refuses (0, 0, 0). The saved axes
    // replace what is derived from it, and they keep a bank that a direction could not express.
    const double direction[3] = {1, 0, 0};
    camera *c = camera_init(name, v->width, v->height, v->field_of_view, v->has_culling_depth, v->culling_depth,
                            v->location, direction, v->distance_from_eye);
    if (!c) {
        reportf("%s: failed to init camera\n", export_name);
        return 0;
    }
    // Singular axes are reported but do not end the call: the camera is still added, looking along
    // (1, 0, 0) from the saved location.
    if (camera_set_axis_system(c, v->x_axis, v->y_axis, v->z_axis) != 0)
        reportf("%s: failed to set camera axis\n", export_name);
    copy_motion_values(c, v);
    // The result needs no check, since camera_add_camera fails only for a NULL camera or list and
    // neither is possible here.
    camera_add_camera(c, &world_lists.cameras);
    return c->handle;
}

// Applies a saved record to an existing camera, touching only what differs. `changed` marks the
// frustum stale; `rebuild` is for the eye distance and the size, which need camera_rebuild as
// well. The motion values are copied in every case. Returns 1 when the record was processed and 0
// for a bad handle or a NULL record.
int VORNIX_camera_set_values(const char *export_name, vornix_handle h, const vornix_camera_values *v) {
    camera *c = checked_camera(h, export_name, {v});
    if (!c) return 0;
    bool changed = false, rebuild = false;
    if (v->has_culling_depth != c->has_culling_depth || v->culling_depth != c->culling_depth) {
        c->has_culling_depth = v->has_culling_depth;
        c->culling_depth = v->culling_depth;
        changed = true;
    }
    if (v->distance_from_eye != c->distance_from_eye) {
        c->distance_from_eye = v->distance_from_eye;
        changed = rebuild = true;
    }
    if (v->field_of_view != c->field_of_view) {
        // An angle outside 0..180 is reported in there and the camera keeps its old one. The
        // setter rebuilds the projection itself, which is why `rebuild` is not set for this field.
        camera_set_field_of_view(c, v->field_of_view);
        changed = true;
    }
    if (v->width != c->width || v->height != c->height) {
        // The rendering manager sizes the camera at the next frame.
        rendering_manager.size_changed = 1;
        // The size is 0 x 0 from here until the camera is sized again: the size getters return 0
        // and camera_project_point answers -1 meanwhile. The rebuild below accepts this, as only
        // negative sizes are refused.
        camera_store_size(c, 0, 0);
        changed = rebuild = true;
    }
    double location[3];
    camera_get_location(c, location);
    if (!are_points_close(location, v->location, 0)) {
        camera_set_location(c, v->location);
        changed = true;
    }
    double x[3], y[3], z[3];
    camera_get_axis_system(c, x, y, z);
    // The three axes are taken as a set. One that differs is enough to store them all, so the
    // matrix never mixes old axes with new ones.
    if (!are_points_close(x, v->x_axis, 0) || !are_points_close(y, v->y_axis, 0) || !are_points_close(z, v->z_axis, 0)) {
        if (camera_set_axis_system(c, v->x_axis, v->y_axis, v->z_axis) != 0)
            reportf("%s: failed to set camera axis\n", export_name);
        changed = true;
    }
    if (changed) c->frustum_up_to_date = 0;
    if (rebuild) {
        double direction[3];
        // Read again because the location and the axes may have been replaced above; the copies
        // made for the comparison are old by now.
        camera_get_location(c, location);
        camera_get_direction(c, direction);
        camera_rebuild(c, c->width, c->height, c->field_of_view, c->has_culling_depth, c->culling_depth, location,
                       direction, c->distance_from_eye);
        // Needed a second time, since camera_rebuild levels the camera from its direction. The 22
        // in the message tells this failure from the one above.
        if (camera_set_axis_system(c, v->x_axis, v->y_axis, v->z_axis) != 0)
            reportf("%s: failed to set camera axis 22\n", export_name);
    }
    copy_motion_values(c, v);
    return 1;
}

int VORNIX_camera_delete(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    if (!c) return -1;
    // Taken out of the list before anything else, so the loop in forget_chased_camera and the
    // choice of a new camera below no longer meet it.
    camera *unlinked = camera_unlink(&world_lists.cameras, c);
    if (!unlinked) return -1;
    if (unlinked != c) {
        reportf("%s: internal error\n", export_name);
        return -1;
    }
    forget_chased_camera(c);
    // Both answers are needed after the camera is gone. They are taken now because free_camera
    // releases the record with its handle and leaves the world without a current camera.
    const bool was_current = world_lists.current_camera == c;
    const bool rendered = rendering_manager.camera == c->handle;
    free_camera(c);
    if (rendered) {
        // The first remaining camera takes over the picture, or handle 0 when the last one was
        // deleted. The sizes are announced as changed because that camera may have another size.
        rendering_manager.camera = handle_of(world_lists.cameras);
        rendering_manager_sizes_changed();
    }
    // A rendered camera hands over to the first one even when a different camera was current. With
    // an empty list the call does nothing and the world stays without a current camera.
    if (was_current || rendered) set_current_camera(world_lists.cameras);
    return 0;
}

void VORNIX_camera_delete_all(const char *) {
    // As when the cameras are deleted one by one: nothing keeps chasing or rendering a freed camera.
    bool rendered = false;
    // A pass of its own before the freeing: it reads handles and compares pointers, which needs
    // every record to be still there.
    for (camera *c = world_lists.cameras; c; c = c->next) {
        forget_chased_camera(c);
        rendered = rendered || rendering_manager.camera == c->handle;
    }
    free_all_cameras(world_lists.cameras);
    // free_all_cameras takes the first record by value and cannot reset the list head, so both
    // world pointers are cleared here.
    world_lists.cameras = nullptr;
    world_lists.current_camera = nullptr;
    if (rendered) {
        rendering_manager.camera = 0;
        rendering_manager_sizes_changed();
    }
}

// Returns the camera's own text, not a copy. It stays valid until the camera is renamed or deleted
// and must not be freed by the caller.
const char *VORNIX_camera_get_name(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->name : nullptr;
}

int VORNIX_camera_set_name(const char *export_name, vornix_handle h, const char *name) {
    const world_safe_text safe(name);  // stored as a world file can hold it
    name = safe.get();
    camera *c = checked_camera(h, export_name);
    if (!c) return -1;
    if (!name || !*name) {
        reportf("%s: can set an empty name\n", export_name);
        return -1;
    }
    // The copy is made before the old name is freed. If memory runs out the camera keeps its name,
    // and a caller may pass in the very pointer that VORNIX_camera_get_name gave it.
    char *copy = j_strdup(name);
    if (!copy) return -1;
    j_free(c->name);
    c->name = copy;
    return 0;
}

int VORNIX_camera_set_save_flag(const char *export_name, vornix_handle h, int flag) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0;
    c->save_flag = flag;
    // The flag is handed back as given, so a result of 0 stands for a cleared flag as well as for
    // a bad handle.
    return flag;
}

int VORNIX_camera_get_save_flag(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->save_flag : 0;
}

int VORNIX_camera_get_width(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->width : 0;
}

int VORNIX_camera_get_height(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->height : 0;
}

// The zoom is the horizontal field of view in degrees: a smaller angle enlarges the picture. The
// result is the angle asked for, not one read back; VORNIX_camera_get_zoom tells what the camera
// holds.
double VORNIX_camera_set_zoom(const char *export_name, vornix_handle h, double fov) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0.0;
    camera_set_field_of_view(c, fov);
    return fov;
}

double VORNIX_camera_get_zoom(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? camera_get_field_of_view(c) : 0.0;
}

double VORNIX_camera_modify_zoom(const char *export_name, vornix_handle h, double delta) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0.0;
    // Relative to the present angle: 90 with a delta of -30 asks for 60. The sum is not held
    // within limits, as camera_increase_field_of_view would do, but goes through the check in
    // camera_set_field_of_view.
    const double fov = c->field_of_view + delta;
    camera_set_field_of_view(c, fov);
    return fov;
}

double VORNIX_camera_set_focus(const char *export_name, vornix_handle h, double) {
    if (!checked_camera(h, export_name)) return 0.0;
    under_construction();
    return 0.0;
}

double VORNIX_camera_modify_focus(const char *export_name, vornix_handle h, double) {
    if (!checked_camera(h, export_name)) return 0.0;
    under_construction();
    return 0.0;
}

// A distance of 0 or less is refused and reported inside camera_rebuild, and the camera keeps its
// old one. The result is 0 in either case.
int VORNIX_camera_set_distance_from_eye(const char *export_name, vornix_handle h, double distance) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0;
    rebuild_keeping_axes(c, distance);
    return 0;
}

// -1 marks a bad handle, as a camera's eye distance is above 0.
double VORNIX_camera_get_distance_from_eye(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->distance_from_eye : -1.0;
}

int VORNIX_camera_set_perspective_projection(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0;
    // Set before the rebuild, because the projection and the planes are derived for the mode the
    // camera is in at that moment.
    c->perspective = 1;
    rebuild_keeping_axes(c, c->distance_from_eye);
    return 0;
}

// pw and ph are the world units seen across and down. A side that is 0 or negative is worked out
// from the other one so that the picture keeps its proportions; with neither given, one world unit
// covers about one pixel.
int VORNIX_camera_set_parallel_projection(const char *export_name, vornix_handle h, int pw, int ph) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0;
    // A defined scale to begin with: the projection update replaces it only while both parallel
    // sizes are positive.
    c->parallel_scale_x = c->parallel_scale_y = 1;
    c->perspective = 0;
    if (pw <= 0) {
        pw = c->width;
        // In 64 bits: a side near the largest int times the picture's side does not fit an int.
        if (ph > 0 && c->height != 0) pw = saturated_int(static_cast<long long>(ph) * c->width / c->height);
        // Neither side was given: together with the width stored above, the picture's own size is
        // used.
        if (ph <= 0) ph = c->height;
    } else if (ph <= 0) {
        // With a picture of 800 x 600 and pw = 400 this gives 400 * 600 / 800 = 300. A picture of
        // width 0 has no proportions to keep, so its height is taken instead.
        ph = c->width != 0 ? saturated_int(static_cast<long long>(pw) * c->height / c->width) : c->height;
    }
    // Reached when the picture has no size, or when the integer division comes out as 0: ph = 1 in
    // a picture of 300 x 600 gives 1 * 300 / 600 = 0. Both sides are then replaced, not only the
    // empty one.
    if (pw == 0 || ph == 0) {
        reportf("%s: internal error\n", export_name);
        pw = 1024;
        ph = 768;
    }
    c->parallel_width = pw;
    c->parallel_height = ph;
    // Turns the new sizes into pixels per world unit. A picture 800 wide with a parallel width of
    // 400 gives a scale of 2.
    rebuild_keeping_axes(c, c->distance_from_eye);
    return 0;
}

int VORNIX_camera_get_parallel_projection_width(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->parallel_width : 0;
}

int VORNIX_camera_get_parallel_projection_height(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->parallel_height : 0;
}

int VORNIX_camera_is_perspective_projection(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->perspective : 0;
}

// Copies both matrices, so the caller's arrays do not follow later moves of the camera. Points are
// row vectors multiplied from the left, and the location is row 3 of camera_to_world. The result
// is 0 with or without success.
int VORNIX_camera_get_transformation_matrix(const char *export_name, vornix_handle h, double world_to_camera[16],
                                            double camera_to_world[16]) {
    camera *c = checked_camera(h, export_name, {world_to_camera, camera_to_world});
    if (!c) return 0;
    if (!c->frustum_up_to_date) camera_update_frustum(c);
    for (int i = 0; i < 16; ++i) {
        world_to_camera[i] = c->world_to_camera[i];
        camera_to_world[i] = c->camera_to_world[i];
    }
    return 0;
}

// In camera coordinates the viewing direction is -x, so the input (-10, 0, 0) is the point 10
// units in front of the camera. The two conversions undo each other.
int VORNIX_camera_convert_point_to_world_space(const char *export_name, vornix_handle h, const double in[3],
                                               double out[3]) {
    camera *c = checked_camera(h, export_name, {in, out});
    if (!c) return -1;
    camera_point_to_world_space(c, in, out);
    return 0;
}

int VORNIX_camera_convert_point_to_camera_space(const char *export_name, vornix_handle h, const double in[3],
                                                double out[3]) {
    camera *c = checked_camera(h, export_name, {in, out});
    if (!c) return -1;
    camera_point_to_camera_space(c, in, out);
    return 0;
}

int VORNIX_camera_set_location1(const char *export_name, vornix_handle h, const double location[3]) {
    camera *c = checked_camera(h, export_name, {location});
    if (!c) return 0;
    // Only the place changes; the axes stay and the frustum is marked stale for the next use.
    camera_set_location(c, location);
    return 0;
}

// The three pointers are checked together, so either all of them are written or none. Here 1 means
// success and 0 failure, while the setter above returns 0 for both.
int VORNIX_camera_get_location(const char *export_name, vornix_handle h, double *x, double *y, double *z) {
    camera *c = checked_camera(h, export_name, {x, y, z});
    if (!c) return 0;
    double p[3];
    camera_get_location(c, p);
    *x = p[0];
    *y = p[1];
    *z = p[2];
    return 1;
}

int VORNIX_camera_get_location1(const char *export_name, vornix_handle h, double location[3]) {
    camera *c = checked_camera(h, export_name, {location});
    if (!c) return 0;
    camera_get_location(c, location);
    return 1;
}

// Levels the camera: a bank it had before is lost, because camera_set_direction builds a
// horizontal y axis. A zero direction gives -1 and changes nothing.
int VORNIX_camera_set_direction1(const char *export_name, vornix_handle h, const double direction[3]) {
    camera *c = checked_camera(h, export_name, {direction});
    if (!c) return 0;
    return camera_set_direction(c, direction) == 0 ? 0 : -1;
}

int VORNIX_camera_get_direction(const char *export_name, vornix_handle h, double *x, double *y, double *z) {
    camera *c = checked_camera(h, export_name, {x, y, z});
    if (!c) return 0;
    double d[3];
    camera_get_direction(c, d);
    *x = d[0];
    *y = d[1];
    *z = d[2];
    return 1;
}

int VORNIX_camera_get_direction1(const char *export_name, vornix_handle h, double direction[3]) {
    camera *c = checked_camera(h, export_name, {direction});
    if (!c) return 0;
    camera_get_direction(c, direction);
    return 1;
}

// Accepts axes that are only roughly square to each other and corrects them first. The correction
// works on the caller's own arrays, not on copies. The camera is touched only when both steps
// succeed.
int VORNIX_camera_set_axis_system(const char *export_name, vornix_handle h, double x[3], double y[3], double z[3]) {
    camera *c = checked_camera(h, export_name, {x, y, z});
    if (!c) return -1;
    if (orthonormalize_axis_system(x, y, z) != 0) return -1;
    return camera_set_axis_system(c, x, y, z) == 0 ? 0 : -1;
}

int VORNIX_camera_get_axis_system(const char *export_name, vornix_handle h, double x[3], double y[3], double z[3]) {
    camera *c = checked_camera(h, export_name, {x, y, z});
    if (!c) return 0;
    camera_get_axis_system(c, x, y, z);
    return 1;
}

// Turns the camera on the spot and levels it. A target equal to the location leaves no direction
// to look along, so the result is -1 and the camera stays as it was.
int VORNIX_camera_point_at(const char *export_name, vornix_handle h, double x, double y, double z) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0;
    double location[3];
    camera_get_location(c, location);
    const double d[3] = {x - location[0], y - location[1], z - location[2]};
    return camera_set_direction(c, d);
}

int VORNIX_camera_point_at_2D(const char *export_name, vornix_handle h, int x, int y) {
    camera *c = checked_camera(h, export_name);
    if (!c) return -1;
    double point[3];
    // The pixel belongs to the picture of the current camera, which need not be the camera being
    // turned. When the pick fails nothing is turned.
    if (pick_at_pixel(get_current_camera(), x, y, point, nullptr, nullptr) != 0) return -1;
    double location[3];
    camera_get_location(c, location);
    sub_vec(point, location);
    camera_set_direction(c, point);
    return 0;
}

int VORNIX_camera_move(const char *export_name, vornix_handle h, int space_flag, double x, double y, double z) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0;
    // camera_move itself takes every value other than CAMERA_SPACE for world coordinates, so
    // without this check a mistaken flag such as 1 would move the camera through the world.
    if (space_flag != 0 && space_flag != CAMERA_SPACE) {
        show_warning_box((std::string(export_name) + ": invalid space_flag\n").c_str());
        return 0;
    }
    const double v[3] = {x, y, z};
    camera_move(c, v, space_flag);
    return 0;
}

int VORNIX_camera_move_toward_point_2D(const char *export_name, vornix_handle h, int x, int y, double factor) {
    camera *c = checked_camera(h, export_name);
    if (!c) return -1;
    // Unlike in VORNIX_camera_point_at_2D, the pixel is read in this camera's own picture, so it
    // is made current first. It remains current even when the pick finds nothing.
    set_current_camera(c);
    double point[3];
    if (pick_at_pixel(c, x, y, point, nullptr, nullptr) != 0) return -1;
    double location[3];
    camera_get_location(c, location);
    sub_vec(point, location);
    // The factor is the share of the way to go: from (0, 0, 0) towards a point at (10, 0, 0), 0.5
    // stops at (5, 0, 0), 1 arrives and a negative factor backs away. There is no collision test
    // on the way.
    mul_vec_scalar(point, point, factor);
    camera_move(c, point, 0);
    return 0;
}

// Produces a pair of exports for one axis, in degrees and in radians, which differ only in the
// conversion. The space value is not checked as in VORNIX_camera_move: CAMERA_SPACE turns about
// the camera's own axis and anything else about the world axis through its location.
#define VX_CAMERA_ROTATION(axis)                                                                           \
    int VORNIX_camera_rotate_##axis(const char *export_name, vornix_handle h, double degrees, int space) { \
        camera *c = checked_camera(h, export_name);                                                        \
        if (!c) return 0;                                                                                  \
        camera_rotate_##axis(c, degrees * degrees_to_radians, space);                                      \
        return 0;                                                                                          \
    }                                                                                                      \
    int VORNIX_camera_rotate_##axis##_radians(const char *export_name, vornix_handle h, double radians,    \
                                              int space) {                                                 \
        camera *c = checked_camera(h, export_name);                                                        \
        if (!c) return 0;                                                                                  \
        camera_rotate_##axis(c, radians, space);                                                           \
        return 0;                                                                                          \
    }
VX_CAMERA_ROTATION(x)
VX_CAMERA_ROTATION(y)
VX_CAMERA_ROTATION(z)
#undef VX_CAMERA_ROTATION

double VORNIX_camera_set_tilt(const char *export_name, vornix_handle h, double tilt) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0.0;
    // The clamp turns 120 into 90 instead of having it refused. The result is read back from the
    // camera, so it can differ from the argument.
    camera_set_tilt(c, clamp_tilt(tilt));
    return camera_get_tilt(c);
}

double VORNIX_camera_get_tilt(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? camera_get_tilt(c) : 0.0;
}

double VORNIX_camera_modify_tilt(const char *export_name, vornix_handle h, double delta) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0.0;
    // Clamped as a sum: a camera at 80 with a delta of 30 stops at 90 and does not tip over
    // backwards.
    camera_set_tilt(c, clamp_tilt(camera_get_tilt(c) + delta));
    return camera_get_tilt(c);
}

double VORNIX_camera_set_bank(const char *export_name, vornix_handle h, double bank) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0.0;
    // Normalised for the sake of the result, so that it is directly comparable with what
    // VORNIX_camera_get_bank reports. A request of 300 returns -60.
    bank = normal_bank(bank);
    camera_set_bank(c, bank);
    return bank;
}

double VORNIX_camera_get_bank(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? camera_get_bank(c) : 0.0;
}

double VORNIX_camera_modify_bank(const char *export_name, vornix_handle h, double delta) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0.0;
    // The sum may leave -90..270, which does no harm to a rotation. Reading the bank back brings
    // it into the range again: 260 plus 20 is reported as -80.
    camera_set_bank(c, camera_get_bank(c) + delta);
    return camera_get_bank(c);
}

double VORNIX_camera_set_head_angle(const char *export_name, vornix_handle h, double angle) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0.0;
    // Turns about the world's z axis, so tilt and bank survive a change of heading. The returned
    // angle is the argument as given, not reduced to the range of the getter.
    camera_set_head_angle(c, angle);
    return angle;
}

double VORNIX_camera_get_head_angle(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? camera_get_head_angle(c) : 0.0;
}

double VORNIX_camera_modify_head_angle(const char *export_name, vornix_handle h, double delta) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0.0;
    // A plain turn about the world's z axis, with no need to know the present heading. The new
    // heading is read back and so wraps: 170 plus 20 comes out as -170.
    camera_rotate_z(c, delta * degrees_to_radians, 0);
    return camera_get_head_angle(c);
}

// Works out where the camera would have to stand to see the given screen rectangle filling its
// width, and writes that place to out; the camera itself is not moved. The rectangle is in pixels
// of the current camera, while the axes and the field of view come from the camera of the handle.
int VORNIX_camera_get_location_to_fit_rectangle(const char *export_name, vornix_handle h, int left, int top,
                                                int right, int bottom, double out[3]) {
    camera *c = checked_camera(h, export_name, {out});
    if (!c) return -1;
    // Cleared at once, so a caller that ignores a later -1 reads the origin and not leftover
    // values.
    set_vec(out, 0, 0, 0);
    // The mean of two ints lies in the int range; their sum, and the half width, may not.
    const int cx = static_cast<int>((static_cast<long long>(left) + right) / 2);
    const int cy = static_cast<int>((static_cast<long long>(top) + bottom) / 2);
    double centre[3], side[3];
    // The world point seen at the middle of the rectangle becomes the centre of the new view. With
    // no hit there is nothing to measure from.
    if (pick_at_pixel(get_current_camera(), cx, cy, centre, nullptr, nullptr) != 0) return -1;
    // Carries half the rectangle's width into the world: the point that lies cx - left pixels
    // beside the centre. For left = 100 and right = 300, cx is 200 and the shift is 100 pixels.
    if (translate_screen_movement(get_current_camera(), centre, static_cast<double>(cx) - left, 0, side) != 0)
        return -1;
    double axes[3][3];
    camera_get_axis_system(c, axes[0], axes[1], axes[2]);
    double s[3];
    copy_vec(s, side);
    sub_vec(s, centre);
    double cosine = dot_product(axes[0], s);
    const double f = c->field_of_view * degrees_to_radians / 2;
    // The formula below divides by this sine, which vanishes as the field of view approaches 0.
    if (std::fabs(std::sin(f)) <= 1e-10) return -1;
    cosine = cosine < -1 ? -1 : (cosine > 1 ? 1 : cosine);
    const double length = get_vector_length(s);
    // Distance to stand back so that s spans half the field of view. For s square to the x axis
    // with length 10, the cosine is 0; a field of view of 90 gives f = 45 degrees and a distance
    // of 10, and one of 60 gives about 17.3.
    const double along = length * (std::sin(std::acos(cosine)) * std::cos(f) / std::sin(f) + cosine);
    // The camera looks along minus its x axis, so going along plus x from the centre backs away
    // while still facing it.
    mul_vec_scalar(out, axes[0], along);
    add_vec(out, centre);
    return 0;
}

// Sets the camera to `height` over the ground, but lets it sink by no more than max_fall in one
// call, so repeated calls give a gradual fall. Returns the polygon below, and the point hit goes
// to `ground`.
vornix_handle VORNIX_camera_set_height_above_ground(const char *export_name, vornix_handle h, double height,
                                                    double max_fall, double ground[3]) {
    camera *c = checked_camera(h, export_name, {ground});
    if (!c) return 0;
    double location[3], below[3];
    camera_get_location(c, location);
    set_vec(below, location[0], location[1], -1e10);
    polygon *hit = nullptr;
    // The probe runs straight down. Anything but a blocked way means that there is no ground
    // below, and the camera stays where it is.
    if (is_movement_possible_in_world(nullptr, location, below, &hit, ground, nullptr) != MOVEMENT_BLOCKED)
        return 0;
    // With height 10, max_fall 20 and ground at 0, a camera at 100 sinks to 80, since 30 < 100.
    // One at 25 goes straight to 10, and one at 4 is lifted to 10, as only the way down is
    // limited.
    location[2] = height + max_fall < location[2] - ground[2] ? location[2] - max_fall : ground[2] + height;
    camera_set_location(c, location);
    return hit ? hit->handle : 0;
}

// The same probe as above without a limit on the fall: the camera lands at `height` over the
// ground in one step. 0 with no move when there is nothing below.
vornix_handle VORNIX_camera_drop_down(const char *export_name, vornix_handle h, double height) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0;
    double location[3], below[3], ground[3];
    camera_get_location(c, location);
    set_vec(below, location[0], location[1], -1e10);
    polygon *hit = nullptr;
    if (is_movement_possible_in_world(nullptr, location, below, &hit, ground, nullptr) != MOVEMENT_BLOCKED)
        return 0;
    location[2] = ground[2] + height;
    camera_set_location(c, location);
    return hit ? hit->handle : 0;
}

// For a bad handle or a NULL target the result is 0; otherwise the collision service's own result
// is passed through.
int VORNIX_camera_move_with_collision_detection(const char *export_name, vornix_handle h, const double target[3],
                                                double size) {
    camera *c = checked_camera(h, export_name, {target});
    if (!c) return 0;
    return camera_move_with_collision_detection(c, target, size);
}

// Changes the text alone; the references to a chased object, camera or group stay as they are.
// NULL leaves the camera without a name to chase.
int VORNIX_camera_set_name_to_chase(const char *export_name, vornix_handle h, const char *name) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0;
    c->chase_name = static_cast<char *>(j_free(c->chase_name));
    if (name) c->chase_name = j_strdup(name);
    return 1;
}

// The camera's own text, replaced by the next call that sets a chase name or a chase target, so a
// caller that keeps it needs a copy.
const char *VORNIX_camera_get_name_to_chase(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->chase_name : nullptr;
}

}  // namespace vornix_impl

namespace {

// The chase setters: the target is checked first (a failing check changes nothing), then exactly
// one reference is set and the chase name follows the target's name. The export's result: 0 when
// set, the box's answer when the editor-mode guard refused, 0 after a failed check.
template <typename Target>
int set_chase_target(const char *export_name, vornix_handle h, vornix_handle target, Target *camera::*field,
                     const char *(*name_of)(const Target *)) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0;
    // A non-zero answer ends the call before the target is even looked up, and the caller receives
    // that answer as the result.
    if (int answer = chase_by_name_guard(export_name)) return answer;
    Target *t = checked_record<Target>(target, export_name);
    if (!t) return 0;
    // Compared as plain addresses because Target may be an object or a group; only a camera can
    // turn out to be the same record.
    if (static_cast<void *>(t) == static_cast<void *>(c)) {
        reportf("%s: a camera cannot chase itself\n", export_name);
        return 0;
    }
    char *name = j_strdup(name_of(t));
    // All three are cleared and then the one chosen by `field` is set, so a camera that chased a
    // group and now gets an object does not keep both.
    c->chased_object = nullptr;
    c->chased_camera = nullptr;
    c->chased_group = nullptr;
    c->*field = t;
    j_free(c->chase_name);
    c->chase_name = name;
    return 0;
}

// The template gets the name through one of these functions, as its three kinds of target share no
// base type.
const char *camera_name(const camera *c) { return c->name; }
const char *group_name(const group *g) { return g->name; }
const char *object_name(const dynamic_object *o) { return o->name; }

}  // namespace

namespace vornix_impl {

int VORNIX_camera_set_object_to_chase(const char *export_name, vornix_handle h, vornix_handle object) {
    return set_chase_target(export_name, h, object, &camera::chased_object, object_name);
}

int VORNIX_camera_set_camera_to_chase(const char *export_name, vornix_handle h, vornix_handle chased) {
    return set_chase_target(export_name, h, chased, &camera::chased_camera, camera_name);
}

int VORNIX_camera_set_group_to_chase(const char *export_name, vornix_handle h, vornix_handle g) {
    // The whole world is no target: 0 would pass the group check.
    if (g == 0) {
        camera *c = checked_camera(h, export_name);
        if (!c) return 0;
        if (int answer = chase_by_name_guard(export_name)) return answer;
        reportf("%s: the group to chase must be a group, not the whole world\n", export_name);
        return 0;
    }
    return set_chase_target(export_name, h, g, &camera::chased_group, group_name);
}

// The result is 0 in three cases: a bad handle, a refusing guard, and a camera that chases no
// object. The two getters that follow work alike, and after a chase setter at most one of the
// three has something to return.
vornix_handle VORNIX_camera_get_chased_object(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    if (!c || chase_by_name_guard(export_name)) return 0;
    return c->chased_object ? c->chased_object->handle : 0;
}

vornix_handle VORNIX_camera_get_chased_camera(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    if (!c || chase_by_name_guard(export_name)) return 0;
    return handle_of(c->chased_camera);
}

vornix_handle VORNIX_camera_get_chased_group(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    if (!c || chase_by_name_guard(export_name)) return 0;
    return c->chased_group ? c->chased_group->handle : 0;
}

int VORNIX_camera_get_chase_offset(const char *export_name, vornix_handle h, double offset[3]) {
    camera *c = checked_camera(h, export_name, {offset});
    if (!c) return -1;
    copy_vec(offset, c->chase_offset);
    return 0;
}

int VORNIX_camera_set_chase_offset(const char *export_name, vornix_handle h, const double offset[3]) {
    camera *c = checked_camera(h, export_name, {offset});
    if (!c) return -1;
    copy_vec(c->chase_offset, offset);
    return 0;
}

double VORNIX_camera_set_chase_softness(const char *export_name, vornix_handle h, double softness) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0.0;
    // Held within 0..1, with the held value returned: 1.7 is stored and reported as 1, -0.5 as 0.
    c->chase_softness = softness < 0 ? 0 : (softness > 1 ? 1 : softness);
    return c->chase_softness;
}

double VORNIX_camera_get_chase_softness(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->chase_softness : 0.0;
}

int VORNIX_camera_set_chase_type(const char *export_name, vornix_handle h, int chase_type) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0;
    // The type's text and the track target point are renewed only for a different type, so setting
    // the same one each frame costs nothing.
    if (c->chase_type != chase_type) {
        c->chase_type = chase_type;
        char name[CHASE_NAME_BUFFER_SIZE];
        // The text depends on the falling settings too, not on the number alone, so it is made
        // from the camera's present values.
        chase_convert_number_to_string(name, sizeof name, chase_type, c->falling, c->fall_height);
        // The old text is released only once there is a new one. Without memory the number has
        // changed while the old text stays, but the pointer is never left dangling.
        if (char *copy = j_strdup(name)) {
            j_free(c->chase_type_name);
            c->chase_type_name = copy;
        }
        camera_update_track_target_point(c);
    }
    return 1;
}

int VORNIX_camera_get_chase_type(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->chase_type : 0;
}

int VORNIX_camera_set_chase_distance(const char *export_name, vornix_handle h, double distance) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0;
    c->chase_distance = distance;
    return 1;
}

double VORNIX_camera_get_chase_distance(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->chase_distance : 0.0;
}

int VORNIX_camera_get_speed(const char *export_name, vornix_handle h, double speed[3]) {
    camera *c = checked_camera(h, export_name, {speed});
    if (!c) return 0;
    copy_vec(speed, c->speed);
    return 1;
}

int VORNIX_camera_set_speed(const char *export_name, vornix_handle h, const double speed[3]) {
    camera *c = checked_camera(h, export_name, {speed});
    if (!c) return 0;
    // Keeps the two speed fields in step: (3, 4, 0) also sets the absolute speed to 5.
    camera_set_speed(c, speed);
    return 0;
}

double VORNIX_camera_get_absolute_speed(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->absolute_speed : 0.0;
}

int VORNIX_camera_set_absolute_speed(const char *export_name, vornix_handle h, double speed) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0;
    // Rescales the speed vector along its direction: (3, 4, 0) set to 10 becomes (6, 8, 0). A
    // camera at rest has no direction and gets (10, 0, 0).
    camera_set_absolute_speed(c, speed);
    return 1;
}

int VORNIX_camera_get_force(const char *export_name, vornix_handle h, double force[3]) {
    camera *c = checked_camera(h, export_name, {force});
    if (!c) return 0;
    copy_vec(force, c->force);
    return 1;
}

int VORNIX_camera_set_force(const char *export_name, vornix_handle h, const double force[3]) {
    camera *c = checked_camera(h, export_name, {force});
    if (!c) return 0;
    copy_vec(c->force, force);
    return 1;
}

double VORNIX_camera_get_max_speed(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->max_speed : 0.0;
}

int VORNIX_camera_set_max_speed(const char *export_name, vornix_handle h, double speed) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0;
    c->max_speed = speed;
    return 1;
}

double VORNIX_camera_get_friction(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->friction : 0.0;
}

int VORNIX_camera_set_friction(const char *export_name, vornix_handle h, double friction) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0;
    // Limited at the top only: 2.5 is stored as 1, while lower values, negative ones included, are
    // stored as given.
    c->friction = friction > 1 ? 1 : friction;
    return 1;
}

double VORNIX_camera_get_elasticity(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->elasticity : 0.0;
}

int VORNIX_camera_set_elasticity(const char *export_name, vornix_handle h, double elasticity) {
    camera *c = checked_camera(h, export_name);
    if (!c) return 0;
    c->elasticity = elasticity;
    return 1;
}

// Puts the camera on a track, or takes it off with handle 0. Name and pointer change together,
// because connect_tracks_to_cameras binds by the name and would otherwise bring back the old
// track.
int VORNIX_camera_set_track(const char *export_name, vornix_handle h, vornix_handle track_handle) {
    camera *c = checked_camera(h, export_name);
    if (!c) return -1;
    if (track_handle == 0) {
        c->track_name = static_cast<char *>(j_free(c->track_name));
        c->track = nullptr;
        return 0;
    }
    track *t = checked_record<track>(track_handle, export_name);
    if (!t) return -1;
    char *name = j_strdup(t->name);
    // A track without a name is accepted; only a failed copy of an existing name is an error. The
    // camera has not been changed yet at this point and keeps its former track.
    if (t->name && !name) return -1;
    j_free(c->track_name);
    c->track_name = name;
    c->track = t;
    camera_update_track_target_point(c);
    // On a closed track the camera joins at the point after the nearest one. On an open track the
    // stored index is left as it was.
    if (t->cyclic && t->point_count > 0) c->next_point_on_track = camera_get_next_track_point_index(c);
    return 0;
}

const char *VORNIX_camera_get_track_name(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->track_name : nullptr;
}

vornix_handle VORNIX_camera_get_track_handle(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c && c->track ? c->track->handle : 0;
}

int VORNIX_camera_get_track_offset(const char *export_name, vornix_handle h, double offset[3]) {
    camera *c = checked_camera(h, export_name, {offset});
    if (!c) return -1;
    copy_vec(offset, c->track_offset);
    return 0;
}

// Takes effect when the track position is next worked out; the target point and the next point
// index are not derived again here.
int VORNIX_camera_set_track_offset(const char *export_name, vornix_handle h, const double offset[3]) {
    camera *c = checked_camera(h, export_name, {offset});
    if (!c) return -1;
    copy_vec(c->track_offset, offset);
    return 0;
}

int VORNIX_camera_get_next_point_on_track(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    return c ? c->next_point_on_track : 0;
}

// Stores the nearest legal index and tells by the result whether it was the one asked for. On a
// track of 5 points, 7 stores 4 and -3 stores 0, both with the result -1.
int VORNIX_camera_set_next_point_on_track(const char *export_name, vornix_handle h, int index) {
    camera *c = checked_camera(h, export_name);
    if (!c || !c->track) return -1;
    const int last = c->track->point_count - 1;
    const int held = index < 0 ? 0 : (index > last ? last : index);
    // A track without points has last = -1, so index 0 is held at -1. The stored index is still 0,
    // and the result is -1 because the request could not be met.
    c->next_point_on_track = held < 0 ? 0 : held;
    return held == index ? 0 : -1;
}

// Runs the motion step for this camera on demand. The export after it takes no handle and leaves
// the whole list to advance_all_cameras.
int VORNIX_camera_advance(const char *export_name, vornix_handle h) {
    camera *c = checked_camera(h, export_name);
    if (!c) return -1;
    engine_move_cameras(c);
    return 0;
}

int VORNIX_camera_advance_all(const char *) {
    advance_all_cameras();
    return 0;
}

}  // namespace vornix_impl
