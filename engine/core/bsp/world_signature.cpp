/*
 * Boils the polygons of the modules that get a BSP tree down to four doubles, and decides whether
 * two such sets agree. The calculation walks the module list, the polygons of each tree and the
 * points of each polygon with one running point index that never restarts, so the order of
 * modules, polygons and points counts as well as their coordinates. The comparison takes a stored
 * set and a fresh one and stops at the first difference.
 */
#include "core/bsp/world_signature.h"

#include <cmath>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/log/report.h"
#include "core/polygons/polygon.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"

void calculate_world_signature(world_module *modules, double *signature) {
    if (!signature) return;
    double polygons = 0, points = 0, sum = 0, weighted = 0;
    long long k = 0;
    for (world_module *m = modules; m; m = m->next) {
        const bool main = m == world_lists.main_module;
        if (main ? !load_options.bsp_for_main_module : !load_options.bsp_for_object_modules) continue;
        const int count = bsp_count_polygons(m->bsp_root);
        if (count == 0) continue;
        std::vector<polygon *> all(static_cast<std::size_t>(count));
        int filled = 0;
        bsp_get_all_polygons(m->bsp_root, all.data(), &filled);
        for (const polygon *p : all) {
            ++polygons;
            for (const point *q = p->points; q; q = q->next, ++k) {
                ++points;
                sum += q->x + q->y + q->z;
                // Point 0 gets the weights 0, 1, 2 and point 1 gets 3, 4, 5, so two swapped points
                // change this sum although the plain sum stays equal.
                weighted += q->x * (3 * k) + q->y * (3 * k + 1) + q->z * (3 * k + 2);
                if (weighted > 1e10) weighted -= 1e10;
            }
        }
    }
    signature[0] = polygons;
    signature[1] = points;
    signature[2] = sum;
    signature[3] = weighted * bsp_precision;
}

int world_signatures_match(const double *stored, const double *current) {
    if (!stored || !current) return 0;
    if (stored[0] != current[0]) {
        reportf("\t number of polygons is different. bsp has %lf  world has %lf\n", stored[0], current[0]);
        return 0;
    }
    if (stored[1] != current[1]) return 0;
    // A NaN read from a damaged file matches nothing.
    if (!(std::fabs(stored[2] - current[2]) <= 0.1)) return 0;
    if (!(std::fabs(stored[3] - current[3]) <= 10)) return 0;
    return 1;
}
