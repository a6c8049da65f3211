#pragma once
// The engine calls of the selection: silent handle checks and polygon colours. The plain calls
// (polygon centres and membership, group flags, the save flags of scene lights) are generated from
// the table of exports (braxel_calls.h).
#include "braxel_calls.h"

namespace braxel::engine {

// 1 for a live record of the kind, else 0; never a message (the group check also passes 0).
int is_group(handle h);
int is_camera(handle h);
int is_light(handle h);
int is_track(handle h);
int is_polygon(handle h);
int is_point(handle h);

int polygon_color(handle polygon, int &red, int &green, int &blue);

}  // namespace braxel::engine
