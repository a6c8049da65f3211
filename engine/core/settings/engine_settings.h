#pragma once
// What the engine keeps across worlds: the settings record and the few globals the one-time start
// fills. The record exists while the library is loaded; its texts are made by the start and freed
// by the shutdown.
#include "vxplatform/windows.h"

constexpr int engine_format_count = 6;
constexpr int stereoscopic_mode_count = 7;

struct engine_settings_record {
    int started = 0;  // 1 after the one-time start; the shutdown clears it
    vxp::window_id default_window = 0;
    char *format_names[engine_format_count] = {};        // names of the world file formats
    char *format_extensions[engine_format_count] = {};   // their extensions, in the same order
    char *stereoscopic_names[stereoscopic_mode_count] = {};  // index = stereoscopic mode
    int card_3d = 0;            // 1 while the 3D card renders
    int priority_class = 128;   // stored for the caller; never applied
    int thread_priority = 2;
    int vertex_normals_angle = 30;  // default smoothing angle of automatic vertex normals, degrees
    int coordinates_auto_correct_mode = 1;
};

extern engine_settings_record engine_settings;

// Parameters of the BSP tree, set by the one-time start and by their setters.
extern double bsp_precision;
extern int max_points_per_polygon;
extern double bsp_build_parameters[3];

// Fills the record for a new start: the format and stereoscopic names as engine-owned copies.
void init_engine_settings_record();
// Frees the record's texts.
void free_engine_settings_texts();
