#pragma once
// Building the speed database by rendering the world from recorded points, and loading the stored
// database when a world has been digested.

// Renders the world from every point of the points file in six directions and writes
// "<world file>.speed" and "<world file>.speed_text". With one_per_leaf = 1 each leaf side keeps
// one record (at the first point that reached it). 0; -1 when no point could be read; 0 without a
// main module. The new files take effect at the next load.
int pvs_create_database(const char *points_file, int one_per_leaf);

// Reads "<world file>.speed" (or "speed.pvs" in the current folder) for the main module's tree:
// 0 when loaded and enabled, else -1 (always in editor mode, which builds no tree).
int pvs_load_pvs_database();

// The frame's part: records the camera location when render locations are recorded, and applies
// the loaded database for it.
void pvs_frame_step(const double *camera_location);
