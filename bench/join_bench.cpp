// The join pass behind the terrain export and VORNIX_group_reduce_polygons_count, on terrains of
// 10 000 and 100 000 triangles from a picture of terraced hills (flat terraces join, slopes stay):
// 10 times the triangles must take at most 12 times the time. The anchor walks the same
// triangles, point by point, through the exports.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench_scratch.h"
#include "core/groups/group.h"
#include "life/terrain.h"
#include "life/world_load.h"
#include "support/bitmap_maker.h"
#include "vornix.h"

namespace {

// Hills whose heights the terrain's step of 100 turns into terraces.
std::string hills_picture(const bench_scratch &scratch) {
    const std::string path = scratch.path() + "/hills.bmp";
    constexpr int side = 512;
    vxtest::write_bmp24(path, side, side, [](int x, int y) {
        const double h = 0.5 + 0.25 * std::sin(x * 0.02) * std::cos(y * 0.015) + 0.2 * std::sin((x + y) * 0.007);
        const auto v = static_cast<unsigned char>(std::lround(255 * std::fmin(1.0, std::fmax(0.0, h))));
        return vxtest::rgb_colour{v, v, v};
    });
    return path;
}

constexpr double height_step = 100;

void BM_TerrainFromBitmap(benchmark::State &state) {
    const bench_scratch scratch;
    const std::string picture = hills_picture(scratch);
    const double size[3] = {2000, 2000, 500};
    for (auto _ : state) {
        state.PauseTiming();
        VORNIX_engine_load_world(nullptr, "", "", 4);
        state.ResumeTiming();
        benchmark::DoNotOptimize(VORNIX_engine_create_terrain_from_bitmap(
            picture.c_str(), height_step, static_cast<int>(state.range(0)), 0, 1, 1, nullptr, 0, size, nullptr));
        state.PauseTiming();
        engine_close_world(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TerrainFromBitmap)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_GroupReducePolygonsCount(benchmark::State &state) {
    const bench_scratch scratch;
    const std::string picture = hills_picture(scratch);
    int joins = 0;
    for (auto _ : state) {
        state.PauseTiming();
        VORNIX_engine_load_world(nullptr, "", "", 4);
        group *terrain = engine_create_terrain_group_from_bitmap(picture.c_str(), height_step,
                                                                 static_cast<int>(state.range(0)));
        state.ResumeTiming();
        joins = VORNIX_group_reduce_polygons_count(terrain->handle, 0.001);
        state.PauseTiming();
        engine_close_world(1);
        state.ResumeTiming();
    }
    state.counters["joins"] = joins;
}
BENCHMARK(BM_GroupReducePolygonsCount)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The anchor: the same triangles, before the joins, walked through the exports point by point.
void BM_WalkTerrainThroughExports(benchmark::State &state) {
    const bench_scratch scratch;
    const std::string picture = hills_picture(scratch);
    VORNIX_engine_load_world(nullptr, "", "", 4);
    const vornix_handle terrain =
        engine_create_terrain_group_from_bitmap(picture.c_str(), height_step, static_cast<int>(state.range(0)))->handle;
    int triangles = 0;
    for (auto _ : state) {
        double sum = 0;
        triangles = 0;
        for (vornix_handle p = VORNIX_group_get_first_polygon(terrain); p; p = VORNIX_group_get_next_polygon(terrain, p)) {
            ++triangles;
            for (vornix_handle q = VORNIX_polygon_get_first_point(p); q; q = VORNIX_point_get_next_point(q)) {
                double xyz[3];
                VORNIX_point_get_xyz(q, xyz);
                sum += xyz[2];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["triangles"] = triangles;
    engine_close_world(1);
}
BENCHMARK(BM_WalkTerrainThroughExports)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
