// Light maps as the designer's Compute makes them: the light map dialog with its values at opening
// (texel size 4, at most 256 texels a side, at least 1, the second bitmap), one engine call per
// polygon of the world, on a level of quads: a floor of n x n tiles of side 32 and walls five tiles
// high round it (300, 800 and 2 400 polygons for n = 10, 20, 40), four coloured lights inside.
// The row has ray tracing on. Its anchor, in the same run, is the same level with ray tracing off:
// the same maps, names, files and bitmaps without the shadow rays, so the ratio row / anchor is
// what the rays add per texel, and it stays the same from 300 to 2 400 polygons when a ray tests
// only the polygons near it. Goals: 2 400 polygons in at most eight times the time of 300.
// Every iteration starts from the level without maps (the maps of the last one are taken off and
// unloaded, untimed).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <vxplatform/messages.h>

#include "bench_editor_rig.h"
#include "engine/world_calls.h"
#include "lights/light_maps.h"
#include "vornix.h"

namespace {

using namespace braxel;

constexpr double kTile = 32;
constexpr int kWallTiles = 5;

struct Level : EditorRig {
    explicit Level(int n) {
        vxp::set_box_handler([](const vxp::box_request &) { return vxp::box_ok; });
        new_world();
        const std::uint32_t root = doc.world().RootGroup;
        const double side = n * kTile;
        // A quad from the corner along e1 and e2, facing e1 x e2.
        auto quad = [&](std::array<double, 3> o, std::array<double, 3> e1, std::array<double, 3> e2) {
            const std::uint32_t p = engine::polygon_create();
            engine::polygon_set_group(p, root);
            const std::array<std::array<double, 3>, 4> corners{{
                o,
                {o[0] + e2[0], o[1] + e2[1], o[2] + e2[2]},
                {o[0] + e1[0] + e2[0], o[1] + e1[1] + e2[1], o[2] + e1[2] + e2[2]},
                {o[0] + e1[0], o[1] + e1[1], o[2] + e1[2]},
            }};
            for (const auto &c : corners) engine::polygon_add_point(p, std::array<double, 6>{c[0], c[1], c[2], 0, 0, 100}.data());
            if (engine::add_polygon(p) != 0) std::abort();
            polygons.push_back(p);
        };
        const double t = kTile;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) quad({i * t, j * t, 0}, {t, 0, 0}, {0, t, 0});
        // The walls face into the room.
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < kWallTiles; ++k) {
                quad({0, i * t, k * t}, {0, t, 0}, {0, 0, t});
                quad({side, i * t, k * t}, {0, 0, t}, {0, t, 0});
                quad({i * t, 0, k * t}, {0, 0, t}, {t, 0, 0});
                quad({i * t, side, k * t}, {t, 0, 0}, {0, 0, t});
            }
        const unsigned char colours[4][3] = {{255, 60, 60}, {60, 255, 60}, {60, 60, 255}, {255, 255, 200}};
        for (int l = 0; l < 4; ++l) {
            const double at[3] = {side * (l % 2 ? 0.75 : 0.25), side * (l / 2 ? 0.75 : 0.25), 2.5 * t};
            const std::uint32_t light = engine::light_create("Lamp", at);
            engine::light_set_color(light, colours[l]);
            engine::light_set_reach(light, side * 0.6);
        }
    }

    // One Compute of the dialog with its values at opening, ray tracing as asked.
    void compute(bool ray_tracing) {
        LightMapCommand command(doc, markers, maps_view);
        maps_view.script = [&](LightMapDialog &d) {
            d.RayTracing = ray_tracing;
            d.Compute();
        };
        command.CreateLightMaps();
    }

    // The level as before any Compute: no second bitmaps, no light maps in the table.
    void take_maps_off() {
        for (std::uint32_t p : polygons) engine::polygon_set_second_bitmap(p, 0);
        VORNIX_engine_unload_unused_bitmaps();
    }

    std::vector<std::uint32_t> polygons;
    RecordingLightMapView maps_view;
};

Level &level(int n) {
    static std::unique_ptr<Level> made;
    static int made_n = 0;
    // One world at a time: the engine holds one.
    if (!made || made_n != n) {
        made.reset();
        made = std::make_unique<Level>(n);
        made_n = n;
    }
    return *made;
}

void BM_LightMaps(benchmark::State &state) {
    const int n = state.range(0) == 300 ? 10 : state.range(0) == 800 ? 20 : 40;
    Level &l = level(n);
    if (static_cast<int>(l.polygons.size()) != state.range(0)) std::abort();
    const bool ray_tracing = state.range(1) != 0;
    std::size_t maps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        l.take_maps_off();
        state.ResumeTiming();
        l.compute(ray_tracing);
        state.PauseTiming();
        for (std::uint32_t p : l.polygons) maps += engine::polygon_second_bitmap(p) != 0;
        state.ResumeTiming();
    }
    state.counters["maps"] = static_cast<double>(maps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LightMaps)
    ->ArgNames({"polygons", "ray_tracing"})
    ->ArgsProduct({{300, 800, 2400}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
