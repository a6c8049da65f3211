// Dynamic shadows per frame: a 20 x 20 floor of squares in an editor world, 25 casters above it
// and a light over them; each frame drops the last frame's shadows and makes new ones, as a game
// loop does. The counter "frames_budget_share" is the share of a 60-per-second frame this takes.
#include <benchmark/benchmark.h>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/groups/group.h"
#include "life/engine_life.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "vornix.h"
#include "vxplatform/clock.h"

namespace {

constexpr double frame_budget_seconds = 1.0 / 60;

// A square of side 2 s centred on (x, y, z), facing up, in the group.
void add_square(double x, double y, double z, double s, group *g) {
    polygon *p = init_poly();
    const double corners[4][2] = {{-s, -s}, {-s, s}, {s, s}, {s, -s}};
    for (const auto &c : corners) {
        const double values[8] = {x + c[0], y + c[1], z, c[0], c[1], 8.5, 0, 0};
        polygon_add_point(p, values);
    }
    polygon_calculate_values(p);
    p->group = g;
    polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, p);
}

void BM_DynamicShadows(benchmark::State &state) {
    vxp::fake_clock clock;
    VORNIX_engine_load_world(nullptr, "", "", 4);
    group *floor = group_create(&world_lists.groups, "floor");
    group *casters = group_create(&world_lists.groups, "casters");
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) add_square(i * 10 - 95, j * 10 - 95, 0, 5, floor);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) add_square(i * 30 - 60, j * 30 - 60, 20, 4, casters);
    const double light[3] = {3, 7, 200};
    long long patches = 0;
    for (auto _ : state) {
        VORNIX_engine_delete_dynamic_shadows();
        VORNIX_engine_create_dynamic_shadow(floor->handle, casters->handle, light, 5);
        patches += render_settings.fast_patch_count;
    }
    state.counters["patches_per_frame"] = double(patches) / double(state.iterations());
    state.counters["frames_budget_share"] = benchmark::Counter(
        double(state.iterations()) * frame_budget_seconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine_shutdown();
}
BENCHMARK(BM_DynamicShadows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
