#pragma once
// An empty editor world (loaded through the export) to which a test adds polygons by their corners:
// each polygon joins the main module's root list, the world walk of editor mode.
#include <initializer_list>

#include "core/bsp/bsp_build.h"
#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace vxtest {

class scene_test : public world_test {
protected:
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }

    // A polygon through the corners (its visible side is the one from which they run clockwise),
    // every point's normal set to the plane's normal.
    polygon *add(std::initializer_list<std::initializer_list<double>> corners, const char *name = nullptr) {
        polygon *p = init_poly();
        if (name) polygon_set_name(p, name);
        for (const auto &c : corners) {
            const double *xyz = c.begin();
            const double values[8] = {xyz[0], xyz[1], xyz[2], 0, 0, 8.5, 0, 0};
            polygon_add_point(p, values);
        }
        polygon_calculate_values(p);
        for (point *q = p->points; q; q = q->next) point_set_normal(q, p->plane);
        polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, p);
        return p;
    }
    // The world's polygons spread over a BSP tree, as a viewer-mode load has them.
    static void to_viewer_mode() {
        bsp_node *root = world_lists.main_module->bsp_root;
        polygon *list = root->polygons;
        root->polygons = nullptr;
        bsp_build_run run;
        build_bsp_tree(root, list, run);
        bsp_calculate_bounding_boxes(root);
        world_status.editor_mode = 0;
    }
    // A square of side 2 s centred on (0, 0, z) facing up (+z), or down.
    polygon *add_floor(double z, double s, bool facing_up = true, const char *name = nullptr) {
        if (facing_up) return add({{-s, -s, z}, {-s, s, z}, {s, s, z}, {s, -s, z}}, name);
        return add({{-s, -s, z}, {s, -s, z}, {s, s, z}, {-s, s, z}}, name);
    }
    // A square of side 2 s in the plane x = x0 centred on (x0, 0, 0), facing -x or +x.
    polygon *add_wall_x(double x0, double s, bool facing_minus_x = true) {
        if (facing_minus_x) return add({{x0, -s, -s}, {x0, s, -s}, {x0, s, s}, {x0, -s, s}});
        return add({{x0, -s, -s}, {x0, -s, s}, {x0, s, s}, {x0, s, -s}});
    }
};

}  // namespace vxtest
