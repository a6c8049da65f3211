#pragma once
// The engine calls of the polygon panels that hand back colours through pointers.
#include "braxel_calls.h"

namespace braxel::engine {

// The colour of the polygon's transparent palette entry; -1 (the colour left 0) without one.
int polygon_transparent_rgb(handle polygon, int &red, int &green, int &blue);
// The palette entry of a bitmap; -1 (the colour left 0) for an index past its palette.
int bitmap_index_to_rgb(handle bitmap, int index, int &red, int &green, int &blue);

}  // namespace braxel::engine
