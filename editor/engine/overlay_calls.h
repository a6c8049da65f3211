#pragma once
// The engine calls of the overlays drawn over a rendered viewport (projections through the current
// camera between world points and window pixels) and of the toolbar's renderer switch: all plain
// calls, generated from the table of exports (edge_3d_to_2d, point_3d_to_2d, point_2d_to_plane,
// group_point_to_world_fast, plane_point_relation, is_3d_card_used, ...).
#include "braxel_calls.h"
