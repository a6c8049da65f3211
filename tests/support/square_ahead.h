#pragma once
// A green 2 x 2 square ten units ahead of the default camera, put straight into the root node of
// the main module: the smallest world a frame draws something of.
#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "support/polygon_maker.h"

namespace vxtest {

inline polygon *add_square_ahead_of_default_camera() {
    polygon *p = make_polygon("square", {{-10, -1, -1}, {-10, 1, -1}, {-10, 1, 1}, {-10, -1, 1}});
    if (p->plane[0] < 0) polygon_flip_visible_side(p);
    p->pixel = 0x07E0;
    p->brightness = 8;
    p->draw_type = DRAW_TYPE_COLOUR_FILL;
    bsp_node *root = world_lists.main_module->bsp_root;
    p->next = root->polygons;
    root->polygons = p;
    return p;
}

}  // namespace vxtest
