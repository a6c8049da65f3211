/*
 * Holds the engine's settings record and the BSP parameters, and fills the record's texts from
 * constant tables. The init function gives the record its own heap copies of the names, and the
 * free function releases them. Both go through the same kind of array helper, so init may run
 * again without a free in between.
 */
#include "core/settings/engine_settings.h"

#include "core/log/log_window.h"
#include "core/memory/alloc.h"

engine_settings_record engine_settings;
double bsp_precision = 1.0;
int max_points_per_polygon = 100;
double bsp_build_parameters[3] = {2.0, 80.0, 80.0};

namespace {

// "mft" is listed though no reader takes it: the lists are what callers are shown.
constexpr const char *format_names[engine_format_count] = {
    "VORNIX's 3D worlds file format",   "VORNIX's 3D worlds file format", "Microsoft DirectX 3D worlds file format",
    "Raw world file format",            "MD2 Quake2 models format",      "VORNIX binary file format"};
// Paired by index with format_names: entry 3, "raw", belongs to "Raw world file format".
// Reordering one table means reordering the other.
constexpr const char *format_extensions[engine_format_count] = {"wld", "mft", "x", "raw", "md2", "kelmar"};
constexpr const char *stereoscopic_names[stereoscopic_mode_count] = {
    "Disabled", "Cyan-Red", "Red-Cyan", "Blue-Red", "Red-Blue", "Green-Red", "Red-Green"};

// N is deduced from both arrays, so a table whose length differs from the record's field does not
// compile.
template <int N>
void copy_texts(char *(&to)[N], const char *const (&from)[N]) {
    for (int i = 0; i < N; ++i) {
        // Frees the copy left by an earlier start, which a repeated init would otherwise leak.
        j_free(to[i]);
        to[i] = j_strdup(from[i]);
    }
}

template <int N>
void free_texts(char *(&texts)[N]) {
    for (char *&t : texts) t = static_cast<char *>(j_free(t));
}

}  // namespace

// vertex_normals_angle and coordinates_auto_correct_mode are not reset here, so they keep their
// values across a new start.
void init_engine_settings_record() {
    engine_settings.started = 0;
    engine_settings.default_window = 0;
    log_window.visible = 1;
    engine_settings.card_3d = 0;
    engine_settings.priority_class = 128;
    engine_settings.thread_priority = 2;
    copy_texts(engine_settings.format_names, format_names);
    copy_texts(engine_settings.format_extensions, format_extensions);
    copy_texts(engine_settings.stereoscopic_names, stereoscopic_names);
}

void free_engine_settings_texts() {
    free_texts(engine_settings.format_names);
    free_texts(engine_settings.format_extensions);
    free_texts(engine_settings.stereoscopic_names);
}
