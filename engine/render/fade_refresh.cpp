/*
 * Brings the fade distances of the loaded world up to date: first the polygons of every module,
 * then the visibility of the nodes, and last the stored average.
 */
#include "render/fade_refresh.h"

#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/log/report.h"
#include "core/world/world_state.h"

int refresh_fade_distances(const char *worker, bool every_module) {
    if (!world_lists.modules) {
        reportf("%s: main_mdl==NULL\nplease load world first\n", worker);
        return -1;
    }
    for (world_module *m = world_lists.modules; m; m = m->next) bsp_update_polygons_fade_distance(m->bsp_root);
    // Without every_module only the main module's nodes are refreshed, and none when there is no
    // main module.
    if (every_module) {
        for (world_module *m = world_lists.modules; m; m = m->next) set_bsp_nodes_visibility(m->bsp_root);
    } else if (world_lists.main_module) {
        set_bsp_nodes_visibility(world_lists.main_module->bsp_root);
    }
    world_lists.average_fade_distance = world_average_fade_distance();
    // The 3D card's fog reads the distances at its next frame.
    return 0;
}
