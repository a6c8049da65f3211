// Moving and turning a whole group of 100 000 polygons, as a drag in the editor does once per mouse
// move; the anchor is a plain loop over as many points in one flat array.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/groups/group.h"
#include "life/world_load.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "vornix.h"

namespace {

constexpr int group_polygons = 100'000;

// An editor world whose one group holds the polygons (squares on a grid); the group's handle.
vornix_handle fill_group() {
    VORNIX_engine_load_world(nullptr, "", "", 4);
    const vornix_handle g = VORNIX_group_create("big");
    group *owner = world_lists.groups;
    polygon **list = &world_lists.main_module->bsp_root->polygons;
    for (int i = 0; i < group_polygons; ++i) {
        polygon *p = init_poly();
        const double x = i % 1000, y = i / 1000;
        const double corners[4][8] = {{x, y, 0, 0, 0, 8.5, 0, 0},
                                      {x, y + 1, 0, 0, 1, 8.5, 0, 0},
                                      {x + 1, y + 1, 0, 1, 1, 8.5, 0, 0},
                                      {x + 1, y, 0, 1, 0, 8.5, 0, 0}};
        for (const double *corner : corners) polygon_add_point(p, corner);
        polygon_calculate_values(p);
        p->group = owner;
        polygon_add_to_list(list, p);
    }
    return g;
}

void BM_GroupMove(benchmark::State &state) {
    const vornix_handle g = fill_group();
    const double offset[3] = {0.5, -0.25, 0.125};
    for (auto _ : state) benchmark::DoNotOptimize(VORNIX_group_move(g, offset, 0));
    engine_close_world(1);
}
BENCHMARK(BM_GroupMove)->Unit(benchmark::kMillisecond);

void BM_GroupRotate(benchmark::State &state) {
    const vornix_handle g = fill_group();
    for (auto _ : state) benchmark::DoNotOptimize(VORNIX_group_rotate(g, 1.5, 0, 2));
    engine_close_world(1);
}
BENCHMARK(BM_GroupRotate)->Unit(benchmark::kMillisecond);

// The anchor: as many points (four per polygon) moved in a flat array of doubles.
void BM_FlatPointsMove(benchmark::State &state) {
    std::vector<double> points(static_cast<std::size_t>(group_polygons) * 4 * 3, 1.0);
    const double offset[3] = {0.5, -0.25, 0.125};
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); i += 3) {
            points[i] += offset[0];
            points[i + 1] += offset[1];
            points[i + 2] += offset[2];
        }
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FlatPointsMove)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
