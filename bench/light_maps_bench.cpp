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
#include "bench_lit_room.h"
#include "engine/world_calls.h"
#include "lights/light_maps.h"
#include "vornix.h"

namespace {

using namespace braxel;

struct Level : EditorRig {
    explicit Level(int n) {
        vxp::set_box_handler([](const vxp::box_request &) { return vxp::box_ok; });
        new_world();
        const std::uint32_t root = doc.world().RootGroup;
        vxbench::build_lit_room(
            n,
            [&](const vxbench::lit_room_vector &o, const vxbench::lit_room_vector &e1, const vxbench::lit_room_vector &e2) {
                const std::uint32_t p = engine::polygon_create();
                engine::polygon_set_group(p, root);
                for (const auto &c : vxbench::lit_room_corners(o, e1, e2))
                    engine::polygon_add_point(p, std::array<double, 6>{c[0], c[1], c[2], 0, 0, 100}.data());
                if (engine::add_polygon(p) != 0) std::abort();
                polygons.push_back(p);
            },
            [&](const double *at, const unsigned char *rgb, double reach) {
                const std::uint32_t light = engine::light_create("Lamp", at);
                engine::light_set_color(light, rgb);
                engine::light_set_reach(light, reach);
            });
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
