#pragma once
// A polygon's corners written to the engine log, one line each, beside a warning about it.
#include "core/polygons/polygon.h"

// Each corner's x y z u v brightness u2 v2, tab-indented, as printf `% .16lG`.
void log_polygon_points(const polygon *poly);
