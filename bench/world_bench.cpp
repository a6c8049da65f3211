// Polygons created and walked per second in a world of one million triangles, with the allocator's
// peak memory per polygon; and made polygons added to an editor world one at a time, whose cost per
// polygon must not grow with the world (10 times the polygons in about 10 times the time).
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "life/engine_life.h"
#include "life/world_load.h"
#include "core/memory/alloc.h"
#include "core/bsp/bsp_node.h"
#include "core/polygons/polygon.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/world/world_state.h"
#include "vornix.h"

namespace {

constexpr int world_polygons = 1'000'000;

polygon *make_triangle(int i) {
    polygon *p = init_poly();
    const double x = i % 1000, y = i / 1000;
    const double corners[3][8] = {{x, y, 0, 0, 0, 8.5, 0, 0}, {x + 1, y, 0, 1, 0, 8.5, 0, 0}, {x, y + 1, 0, 0, 1, 8.5, 0, 0}};
    for (const double *corner : corners) polygon_add_point(p, corner);
    return p;
}

// Fills the main module of an empty editor world with the triangles.
void fill_world(bsp_node *root) {
    polygon *tail = nullptr;
    for (int i = 0; i < world_polygons; ++i) {
        polygon *p = make_triangle(i);
        if (tail) tail->next = p;
        else root->polygons = p;
        tail = p;
    }
}

void BM_CreatePolygons(benchmark::State &state) {
    for (auto _ : state) {
        VORNIX_engine_load_world(nullptr, "", "", 4);
        const std::size_t before = get_total_allocated_bytes();
        fill_world(world_lists.main_module->bsp_root);
        state.PauseTiming();
        state.counters["peak bytes per polygon"] =
            static_cast<double>(get_peak_allocated_bytes() - before) / world_polygons;
        // The record sizes behind that figure (a triangle is one polygon record and three points).
        state.counters["polygon record bytes"] = static_cast<double>(sizeof(polygon));
        state.counters["point record bytes"] = static_cast<double>(sizeof(point));
        engine_close_world(1);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * world_polygons);
}
BENCHMARK(BM_CreatePolygons)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WalkPolygons(benchmark::State &state) {
    const int editor = static_cast<int>(state.range(0));
    VORNIX_engine_load_world(nullptr, "", "", editor ? 4 : 0);
    fill_world(world_lists.main_module->bsp_root);
    rebuild_all_polygons_list();
    for (auto _ : state) {
        int count = 0;
        for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * world_polygons);
    state.SetLabel(editor ? "editor mode" : "viewer mode");
    engine_close_world(1);
}
BENCHMARK(BM_WalkPolygons)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Triangles made through the exports, as an editor makes them, then added to the world one by one
// (only the adds are timed).
void BM_AddMadePolygons(benchmark::State &state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<vornix_handle> made(static_cast<std::size_t>(count));
    for (auto _ : state) {
        state.PauseTiming();
        VORNIX_engine_load_world(nullptr, "", "", 4);
        for (int i = 0; i < count; ++i) {
            const double x = i % 1000, y = i / 1000;
            const vornix_handle h = VORNIX_polygon_create();
            VORNIX_polygon_add_point(h, std::array<double, 6>{x, y, 0, 0, 0, 100}.data());
            VORNIX_polygon_add_point(h, std::array<double, 6>{x + 1, y, 0, 1, 0, 100}.data());
            VORNIX_polygon_add_point(h, std::array<double, 6>{x, y + 1, 0, 0, 1, 100}.data());
            made[static_cast<std::size_t>(i)] = h;
        }
        state.ResumeTiming();
        for (vornix_handle h : made) benchmark::DoNotOptimize(VORNIX_engine_add_polygon(h));
        state.PauseTiming();
        engine_close_world(1);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddMadePolygons)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// One polygon given `corners` points one by one through the export (as an importer builds a face
// of that many corners), against the anchor: the same number of points added three by three to
// triangles. Each add finds the end of its list at once, so ten times the corners take about ten
// times the time.
void add_points(benchmark::State &state, bool one_polygon) {
    const int corners = static_cast<int>(state.range(0));
    VORNIX_engine_load_world(nullptr, "", "", 4);
    std::vector<vornix_handle> made;
    for (auto _ : state) {
        vornix_handle h = 0;
        for (int i = 0; i < corners; ++i) {
            if (!h || (!one_polygon && i % 3 == 0)) made.push_back(h = VORNIX_polygon_create());
            const double a = i * 1e-3;
            benchmark::DoNotOptimize(VORNIX_polygon_add_point(h, std::array<double, 6>{a, a * a, 0, 0, 0, 100}.data()));
        }
        state.PauseTiming();
        for (vornix_handle m : made) VORNIX_polygon_delete(m);
        made.clear();
        state.ResumeTiming();
    }
    engine_close_world(1);
    state.SetItemsProcessed(state.iterations() * corners);
}
void BM_AddPointsToOnePolygon(benchmark::State &state) { add_points(state, true); }
void BM_AddPointsToTriangles(benchmark::State &state) { add_points(state, false); }
BENCHMARK(BM_AddPointsToOnePolygon)->ArgName("corners")->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddPointsToTriangles)->ArgName("corners")->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
