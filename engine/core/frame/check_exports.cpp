// The handle checks run on behalf of the caller named in their second argument, not their own.
#include "core/frame/checks.h"
#include "core/frame/world_status.h"
#include "vornix_impl_checks.h"

namespace vornix_impl {

// The first argument is not used: a refusal is logged and shown under `caller`. With a NULL
// `caller` the check only answers 1 or 0, as do the other handle checks below.
int VORNIX_camera_is_camera(const char *, vornix_handle h, const char *caller) {
    return check_handle(h, caller, VORNIX_KIND_CAMERA);
}
int VORNIX_object_is_object(const char *, vornix_handle h, const char *caller) {
    return check_handle(h, caller, VORNIX_KIND_OBJECT);
}
// A NULL handle gives 1 here, since it stands for the world, so 1 does not promise that there is a
// group record behind the handle.
int VORNIX_group_is_group(const char *, vornix_handle h, const char *caller) {
    return check_handle(h, caller, VORNIX_KIND_GROUP);
}
int VORNIX_bitmap_is_bitmap(const char *, vornix_handle h, const char *caller) {
    return check_handle(h, caller, VORNIX_KIND_BITMAP);
}
int VORNIX_track_is_track(const char *, vornix_handle h, const char *caller) {
    return check_handle(h, caller, VORNIX_KIND_TRACK);
}
int VORNIX_animation_is_animation(const char *, vornix_handle h, const char *caller) {
    return check_handle(h, caller, VORNIX_KIND_ANIMATION);
}
int VORNIX_background_is_background(const char *, vornix_handle h, const char *caller) {
    return check_handle(h, caller, VORNIX_KIND_BACKGROUND);
}
int VORNIX_polygon_is_polygon(const char *, vornix_handle h, const char *caller) {
    return check_handle(h, caller, VORNIX_KIND_POLYGON);
}
int VORNIX_point_is_point(const char *, vornix_handle h, const char *caller) {
    return check_handle(h, caller, VORNIX_KIND_POINT);
}
int VORNIX_light_is_light(const char *, vornix_handle h, const char *caller) {
    return check_handle(h, caller, VORNIX_KIND_LIGHT);
}
// 2D and 3D animations are separate kinds: a live handle of one is refused by the check of the
// other as the wrong kind.
int VORNIX_3D_animation_is_3D_animation(const char *, vornix_handle h, const char *caller) {
    return check_handle(h, caller, VORNIX_KIND_3D_ANIMATION);
}
int VORNIX_3D_sequence_is_3D_sequence(const char *, vornix_handle h, const char *caller) {
    return check_handle(h, caller, VORNIX_KIND_3D_SEQUENCE);
}

// Gives 0 without a loaded world, whatever mode is stored, so 0 alone does not tell viewer mode
// from no world. Unlike world_guard, neither this nor the next query shows a box.
int VORNIX_engine_is_editor_mode(const char *) { return world_status.loaded ? world_status.editor_mode : 0; }
int VORNIX_engine_is_engine_empty(const char *) { return world_status.loaded ? 0 : 1; }

}  // namespace vornix_impl
