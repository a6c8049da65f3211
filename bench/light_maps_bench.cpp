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
//
// The dungeon's rows (bench_dungeon.h: 36 closed rooms, 13 536 polygons, 12 lights) time the
// dialog's Compute, ray tracing on, against the engine's own loop over the same polygons in the same
// world (one VORNIX_polygon_create_lightmap each, in the dialog's order, at its values), on one CPU
// and on every CPU. The dialog runs with a view that only records (its logic alone: the markers
// off, what each call replaces kept, the progress callback, the repaint after) and as its window,
// offscreen, Compute clicked, with its bar, its counts and the events it dispatches.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <vxplatform/clock.h>
#include <vxplatform/messages.h>

#include "bench_cpus.h"
#include "bench_dungeon.h"
#include "bench_editor_rig.h"
#include "bench_lit_room.h"
#include "engine/world_calls.h"
#include "lights/light_maps.h"
#include "ui/lights/light_map_window.h"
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

// The dungeon in the editor's world, its polygons in the root group.
struct DungeonLevel : EditorRig {
    explicit DungeonLevel(int side) : plan{side, side} {
        vxp::set_box_handler([](const vxp::box_request &) { return vxp::box_ok; });
        new_world();
        polygons = vxbench::build_dungeon(plan, doc.world().RootGroup);
        order = vxbench::dungeon_world_order(doc.world().RootGroup);
    }

    // Compute with the dialog's values at opening, ray tracing on, through a view that records or
    // through the dialog's window.
    void compute(bool window) {
        if (!window) {
            LightMapCommand command(doc, markers, maps_view);
            command.Clock = [] { return vxp::tick_count(); };
            maps_view.script = [](LightMapDialog &d) { d.Compute(); };
            command.CreateLightMaps();
            return;
        }
        qt();
        // One window for every Compute, as the editor keeps it; never destroyed, as the application
        // (the platform's plug-in is gone by the time the statics go).
        static LightMapWindow *shown = new LightMapWindow(nullptr);
        LightMapCommand command(doc, markers, *shown);
        command.Clock = [] { return vxp::tick_count(); };
        // The click once the dialog runs modally; Compute closes it when done.
        QTimer::singleShot(0, shown, [w = shown] {
            w->findChild<QCheckBox *>("chkRaytracing")->setChecked(true);
            w->findChild<QPushButton *>("cmdCompute")->click();
        });
        command.CreateLightMaps();
    }

    static void qt() {
        static int argc = 1;
        static char name[] = "bench_light_maps";
        static char *argv[] = {name, nullptr};
        if (QApplication::instance()) return;
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static QApplication *app = new QApplication(argc, argv);  // never destroyed: the engine outlives it
        (void)app;
    }

    vxbench::dungeon_plan plan;
    std::vector<std::uint32_t> polygons, order;
    RecordingLightMapView maps_view;
};

// One world at a time, the lit room's or the dungeon's: the engine holds one.
std::unique_ptr<Level> &lit_room_made() {
    static std::unique_ptr<Level> made;
    return made;
}
std::unique_ptr<DungeonLevel> &dungeon_made() {
    static std::unique_ptr<DungeonLevel> made;
    return made;
}

Level &level(int n) {
    auto &made = lit_room_made();
    static int made_n = 0;
    if (!made || made_n != n) {
        made.reset();
        dungeon_made().reset();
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

DungeonLevel &dungeon_level(std::int64_t rooms) {
    const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(rooms))));
    auto &made = dungeon_made();
    if (!made || made->plan.rooms_x != side) {
        made.reset();
        lit_room_made().reset();
        made = std::make_unique<DungeonLevel>(side);
    }
    return *made;
}

// Times `compute` on the given CPUs, each iteration from the dungeon without maps; the maps and
// texels the last one left, counted untimed.
template <class Compute>
void time_dungeon(benchmark::State &state, DungeonLevel &l, bool all_cpus, Compute compute) {
    const vxbench::cpus_allowed cpus(all_cpus);
    for (auto _ : state) {
        state.PauseTiming();
        vxbench::dungeon_take_maps_off(l.polygons);
        state.ResumeTiming();
        compute();
    }
    int maps = 0;
    for (std::uint32_t p : l.polygons) maps += engine::polygon_second_bitmap(p) != 0;
    state.counters["maps"] = maps;
    state.counters["texels"] = static_cast<double>(vxbench::dungeon_map_texels(l.polygons));
    state.counters["cpus"] = cpus.count();
}

void BM_DungeonDialog(benchmark::State &state) {
    DungeonLevel &l = dungeon_level(state.range(0));
    const bool window = state.range(1) != 0;
    time_dungeon(state, l, state.range(2) != 0, [&] { l.compute(window); });
}
BENCHMARK(BM_DungeonDialog)
    ->ArgNames({"rooms", "window", "all_cpus"})
    ->ArgsProduct({{36}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_DungeonEngineLoop(benchmark::State &state) {
    DungeonLevel &l = dungeon_level(state.range(0));
    time_dungeon(state, l, state.range(1) != 0, [&] { vxbench::dungeon_create_lightmaps(l.order, true); });
}
BENCHMARK(BM_DungeonEngineLoop)->ArgNames({"rooms", "all_cpus"})->ArgsProduct({{36}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
