#pragma once
// The engine calls of the polygon reduction that the table of exports does not hand the editor
// as plain calls: a polygon's mean brightness and the brightness given to all its points.
#include "braxel_calls.h"

namespace braxel::engine {

double polygon_brightness(handle polygon);
int polygon_set_brightness(handle polygon, int brightness);

}  // namespace braxel::engine
