#pragma once
// The render settings of the loaded world as the binary world file stores them.
#include "formats/binary_world/binary_layout.h"

void get_engine_settings(bwf::settings_record &r);
// Applies a record read from a file; the z-buffer state stays as it is. Values the renderer could
// not work with (an unknown rendering mode, a perspective accuracy that is not a positive number)
// keep the world's own.
void set_engine_settings(const bwf::settings_record &r);
