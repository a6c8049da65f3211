// Any bytes as the planes of a plane cache for a fixed set of crossing polygons: the build never
// loses or doubles a polygon, whatever planes it is given (a bad or short list is searched on).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/bsp/bsp_build.h"
#include "core/bsp/bsp_node.h"
#include "life/engine_life.h"
#include "core/log/report.h"
#include "core/polygons/polygon.h"
#include "support/polygon_maker.h"

namespace {

double tree_area(const bsp_node *node, int &count) {
    if (!node) return 0;
    double sum = tree_area(node->front, count) + tree_area(node->back, count);
    for (const polygon *p = node->polygons; p; p = p->next, ++count) sum += vxtest::polygon_area(p);
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    report_switch = 0;
    engine_init_once();
    polygon *list = nullptr;
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        const double k = i * 0.3;
        polygon *floor = vxtest::make_polygon("f", {{0, 0, k}, {1, 0, k}, {1, 1, k}, {0, 1, k}});
        polygon *wall = vxtest::make_polygon("w", {{k, 0, -1}, {k, 1, -1}, {k, 1, 2}, {k, 0, 2}});
        area += vxtest::polygon_area(floor) + vxtest::polygon_area(wall);
        floor->next = list;
        wall->next = floor;
        list = wall;
    }
    std::vector<double> planes(4 + size / 8);
    if (size >= 8) std::memcpy(planes.data() + 4, data, size / 8 * 8);
    bsp_build_run run;
    run.search = 0;
    run.planes = planes.data();
    run.plane_doubles = planes.size();
    run.depth_limit = 64;
    bsp_node *root = init_bsp_node();
    build_bsp_tree(root, list, run);
    int count = 0;
    const double built = tree_area(root, count);
    bsp_free_tree(root);
    if (count < 8 || std::fabs(built - area) > 1e-6 * area) std::abort();
    return 0;
}
