// A stand-in for the engine library with the entry points the editor's start-up and shut-down
// call. Each call is appended as one line to the file named by STANDIN_ENGINE_LOG. Built three
// times: as a current engine, as an engine of another version that lacks the coordinate
// auto-correction entry point (STANDIN_OLD_ENGINE), and as one that lacks the vertex-normals entry
// point (STANDIN_PARTIAL_ENGINE), and as one that lacks the 3D card's switch (STANDIN_NO_CARD_ENGINE).
#include <cstdio>
#include <cstdlib>
#include <string>

#include <vxplatform/messages.h>

namespace {

bool g_log_window_visible = true;
bool g_world = false;

void record(const std::string &line) {
    const char *path = std::getenv("STANDIN_ENGINE_LOG");
    if (!path) return;
    if (std::FILE *f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

}  // namespace

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

STANDIN_EXPORT int VORNIX_engine_set_speaker_mode(int mode) {
    record("set_speaker_mode " + std::to_string(mode));
    return mode;
}

#ifndef STANDIN_OLD_ENGINE
STANDIN_EXPORT int VORNIX_engine_set_coordinates_auto_correct_mode(int mode) {
    record("set_coordinates_auto_correct_mode " + std::to_string(mode));
    return mode;
}
#endif

STANDIN_EXPORT void VORNIX_engine_hide_log_window(void) {
    record("hide_log_window");
    g_log_window_visible = false;
}

STANDIN_EXPORT int VORNIX_engine_is_log_window_visible(void) { return g_log_window_visible ? 1 : 0; }

#ifndef STANDIN_PARTIAL_ENGINE
STANDIN_EXPORT int VORNIX_light_calcualte_vertices_normals_automatically(int mode) {
    record("vertices_normals " + std::to_string(mode));
    return mode;
}
#endif

STANDIN_EXPORT int VORNIX_engine_set_picture_quality(int quality) {
    record("set_picture_quality " + std::to_string(quality));
    if (!g_world) {
        vxp::box_request box;
        box.text = "VORNIX_engine_set_picture_quality:\nYou must call VORNIX_engine_load_world()\n before calling this function !!\n";
        box.icon = vxp::box_icon::warning;
        vxp::show_box(box);
        return 0;
    }
    return quality;
}

STANDIN_EXPORT int VORNIX_engine_is_engine_empty(void) {
    const char *empty = std::getenv("STANDIN_ENGINE_EMPTY");
    return (empty && *empty == '1') ? 1 : 0;
}

STANDIN_EXPORT int VORNIX_engine_close(void) {
    record("close");
    g_world = false;
    return 1;
}

STANDIN_EXPORT int VORNIX_group_get_number_of_polygons(unsigned group) {
    // Groups 1 to 9 hold 10 polygons each; 100 and above hold 2^30 each; 0 (the world) 1234.
    if (group == 0) return 1234;
    return group >= 100 ? (1 << 30) : 10 * static_cast<int>(group);
}

// For tests that need a world: the stand-in's "load".
STANDIN_EXPORT void standin_set_world(int loaded) { g_world = loaded != 0; }

// The world calls of the world commands and the viewports: a load of an existing file (or of no
// file) succeeds; the world holds no groups but those made, no cameras, tracks, backgrounds or
// bitmaps. Enough for the editor to start a world, reset its views and paint them blank.
namespace {
unsigned g_next_handle = 1000;
std::string text_or_null(const char *t) { return t ? t : "(null)"; }
}  // namespace

STANDIN_EXPORT int VORNIX_engine_load_world(const char *file, const char *, const char *, int flags) {
    record("load_world " + text_or_null(file) + " " + std::to_string(flags));
    if (file) {
        std::FILE *f = std::fopen(file, "rb");
        if (!f) return -1;
        std::fclose(f);
    }
    g_world = true;
    return 0;
}
STANDIN_EXPORT unsigned VORNIX_group_create(const char *name) {
    record("group_create " + text_or_null(name));
    return ++g_next_handle;
}
STANDIN_EXPORT unsigned VORNIX_group_get_using_name(const char *) { return 0; }
STANDIN_EXPORT unsigned VORNIX_group_get_first_group(void) { return 0; }
STANDIN_EXPORT unsigned VORNIX_group_get_next(unsigned) { return 0; }
STANDIN_EXPORT int VORNIX_group_get_bounding_box(unsigned, double box[6]) {
    for (int i = 0; i < 6; ++i) box[i] = 0;
    return 0;
}
STANDIN_EXPORT unsigned VORNIX_camera_create(const char *name) {
    record("camera_create " + text_or_null(name));
    return ++g_next_handle;
}
STANDIN_EXPORT unsigned VORNIX_camera_get_first_camera(void) { return 0; }
STANDIN_EXPORT unsigned VORNIX_light_get_first_light(void) { return 0; }
STANDIN_EXPORT unsigned VORNIX_track_get_first_track(void) { return 0; }
STANDIN_EXPORT unsigned VORNIX_background_get_first_background(void) { return 0; }
STANDIN_EXPORT unsigned VORNIX_bitmap_get_first_bitmap(void) { return 0; }
STANDIN_EXPORT unsigned VORNIX_animation_get_first_animation(void) { return 0; }
STANDIN_EXPORT void VORNIX_engine_set_atmospheric_effect_intensity(double intensity) {
    record("set_atmospheric_effect_intensity " + std::to_string(static_cast<int>(intensity)));
}
STANDIN_EXPORT int VORNIX_camera_set_distance_from_eye(unsigned, double) { return 0; }
STANDIN_EXPORT int VORNIX_camera_set_save_flag(unsigned, int flag) { return flag; }
STANDIN_EXPORT double VORNIX_camera_set_zoom(unsigned, double zoom) { return zoom; }
STANDIN_EXPORT double VORNIX_camera_get_zoom(unsigned) { return 45; }
STANDIN_EXPORT int VORNIX_camera_get_axis_system(unsigned, double x[3], double y[3], double z[3]) {
    for (int i = 0; i < 3; ++i) x[i] = y[i] = z[i] = 0;
    x[0] = y[1] = z[2] = 1;
    return 1;
}
STANDIN_EXPORT int VORNIX_camera_set_axis_system(unsigned, double *, double *, double *) { return 0; }
STANDIN_EXPORT int VORNIX_camera_set_location1(unsigned, const double *) { return 1; }
STANDIN_EXPORT int VORNIX_camera_move(unsigned, int, double, double, double) { return 0; }
STANDIN_EXPORT int VORNIX_camera_rotate_x_radians(unsigned, double, int) { return 0; }
STANDIN_EXPORT int VORNIX_camera_set_current(unsigned, unsigned) { return 0; }
STANDIN_EXPORT unsigned VORNIX_camera_get_current(void) { return 0; }
STANDIN_EXPORT unsigned VORNIX_engine_render_on_dc(unsigned, unsigned) { return 0; }
STANDIN_EXPORT int VORNIX_engine_copy_image_from_dc_to_screen(void) { return 0; }
// The construction grids and the tools at start-up: a camera looking down, nothing projects.
STANDIN_EXPORT int VORNIX_camera_get_direction1(unsigned, double d[3]) {
    d[0] = 0, d[1] = 0, d[2] = -1;
    return 0;
}
STANDIN_EXPORT int VORNIX_camera_get_location1(unsigned, double l[3]) {
    l[0] = 0, l[1] = 0, l[2] = 1000;
    return 0;
}
STANDIN_EXPORT int VORNIX_engine_3D_edge_to_2D(const double *, const double *, int *, int *) { return 1; }
STANDIN_EXPORT int VORNIX_engine_3D_point_to_2D(const double *, int *) { return -1; }
STANDIN_EXPORT int VORNIX_engine_2D_point_to_3D_point_on_plane(int, int, const double *, double *) { return -1; }
STANDIN_EXPORT int VORNIX_engine_is_3D_accelerator_card_used(void) { return 0; }
// This engine has no card: a start is refused (the engine without the entry point fails the call).
#ifndef STANDIN_NO_CARD_ENGINE
STANDIN_EXPORT int VORNIX_engine_use_3D_accelerator_card(int use) {
    record("use_3d_card " + std::to_string(use));
    return use ? -1 : 0;
}
#endif
STANDIN_EXPORT const char *VORNIX_engine_get_refused_polygons() { return ""; }
STANDIN_EXPORT const char *VORNIX_engine_get_refused_pictures() { return ""; }
