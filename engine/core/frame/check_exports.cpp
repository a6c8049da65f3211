#include "core/frame/checks.h"
#include "core/frame/world_status.h"
#include "vornix.h"

int VORNIX_camera_is_camera(vornix_handle h, const char *caller) noexcept {
    return check_handle(h, caller, VORNIX_KIND_CAMERA);
}
int VORNIX_object_is_object(vornix_handle h, const char *caller) noexcept {
    return check_handle(h, caller, VORNIX_KIND_OBJECT);
}
int VORNIX_group_is_group(vornix_handle h, const char *caller) noexcept {
    return check_handle(h, caller, VORNIX_KIND_GROUP);
}
int VORNIX_bitmap_is_bitmap(vornix_handle h, const char *caller) noexcept {
    return check_handle(h, caller, VORNIX_KIND_BITMAP);
}
int VORNIX_track_is_track(vornix_handle h, const char *caller) noexcept {
    return check_handle(h, caller, VORNIX_KIND_TRACK);
}
int VORNIX_animation_is_animation(vornix_handle h, const char *caller) noexcept {
    return check_handle(h, caller, VORNIX_KIND_ANIMATION);
}
int VORNIX_background_is_background(vornix_handle h, const char *caller) noexcept {
    return check_handle(h, caller, VORNIX_KIND_BACKGROUND);
}
int VORNIX_polygon_is_polygon(vornix_handle h, const char *caller) noexcept {
    return check_handle(h, caller, VORNIX_KIND_POLYGON);
}
int VORNIX_point_is_point(vornix_handle h, const char *caller) noexcept {
    return check_handle(h, caller, VORNIX_KIND_POINT);
}
int VORNIX_light_is_light(vornix_handle h, const char *caller) noexcept {
    return check_handle(h, caller, VORNIX_KIND_LIGHT);
}
int VORNIX_3D_animation_is_3D_animation(vornix_handle h, const char *caller) noexcept {
    return check_handle(h, caller, VORNIX_KIND_3D_ANIMATION);
}
int VORNIX_3D_sequence_is_3D_sequence(vornix_handle h, const char *caller) noexcept {
    return check_handle(h, caller, VORNIX_KIND_3D_SEQUENCE);
}

int VORNIX_engine_is_editor_mode(void) noexcept { return world_status.loaded ? world_status.editor_mode : 0; }
int VORNIX_engine_is_engine_empty(void) noexcept { return world_status.loaded ? 0 : 1; }
