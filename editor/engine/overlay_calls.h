#pragma once
// The engine calls of the overlays drawn over a rendered viewport (projections through the current
// camera between world points and window pixels) and of the toolbar's renderer switch. All of them
// only forward, so all are generated from the table of exports (braxel_calls.h).
#include "braxel_calls.h"
