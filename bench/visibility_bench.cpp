// Hiding on a large world: Hide UnSelected of one group six levels deep, then Unhide All, then the
// Undo of Unhide All (which hides again what it showed), over 20 000 groups (1 000 at the top
// level, the rest up to six deep) and over ten times as many, with the group tree filled. The
// anchor, in the same run, is the engine walk of the group list disabling every group. Goals: the
// three commands within 5 times the anchor, and ten times the groups in at most twelve times the
// time. The light map rows: the light map dialog's run over 200 polygons (one engine call each,
// with its progress callback installed) against VORNIX_group_create_lightmap of the root with the
// same parameters, in the same run; goal: within 1.1 times. Run pinned to one CPU (taskset -c 0).
// The cold rows take the three commands after the caches were emptied, as a designer meets them
// on a world the editor has not just walked: the warm 20 000 row keeps its whole world in the
// last-level cache from one round to the next, and ten times the groups cannot be.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "bench_cold_cache.h"
#include "bench_editor_rig.h"
#include "bench_groups.h"
#include "cameras/cameras_install.h"
#include "editor/support/fake_view.h"
#include "engine/world_calls.h"
#include "groups/group_edits_install.h"
#include "groups/group_tree.h"
#include "groups/groups_install.h"
#include "host/editor_context.h"
#include "host/status_services.h"
#include "lights/light_maps.h"
#include "lights/lights_install.h"
#include "locale/locale_resources.h"
#include "markers/scene_markers.h"
#include "overlays/selection_overlays.h"
#include "prefs/settings_store.h"
#include "selection/selection_install.h"
#include "undo/undo_commands.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace {

using namespace braxel;

struct Rig : EditorRig {
    explicit Rig(int count) {
        install_lights(ctx);
        new_world();
        std::uint32_t root = doc.world().RootGroup;
        make_group_forest(root, count, [&](std::uint32_t g, int, int d) {
            if (d == 6 && !deep) deep = g;
        });
        ctx.part<GroupTree>()->Populate();
    }

    std::uint32_t deep = 0;
};

Rig &rig(int count) {
    static std::map<int, std::unique_ptr<Rig>> rigs;
    if (!rigs.count(count)) {
        rigs.clear();
        rigs[count] = std::make_unique<Rig>(count);
    }
    return *rigs[count];
}

void run_disable_walk(benchmark::State &state, bool cold) {
    rig(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (cold) bench_evict_caches(state);
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) engine::group_disable(g, 1);
        state.PauseTiming();
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) engine::group_disable(g, 0);
        state.ResumeTiming();
    }
}

void BM_AnchorDisableWalk(benchmark::State &state) { run_disable_walk(state, false); }
void BM_AnchorDisableWalkCold(benchmark::State &state) { run_disable_walk(state, true); }

// Step 0 Hide UnSelected, 1 Unhide All, 2 the Undo of Unhide All; 3 all three. The steps around
// the measured one are taken with the timing paused.
void run_hiding(benchmark::State &state, bool cold) {
    Rig &r = rig(static_cast<int>(state.range(0)));
    const int measured = static_cast<int>(state.range(1));
    NoHost host;
    SelectionState &s = r.doc.edit_selection();
    auto step = [&](int which) {
        bool timed = measured == 3 || measured == which;
        if (!timed) state.PauseTiming();
        switch (which) {
        case 0:
            s.CurrSelEntityType = kEntityGroup;
            s.CurrSelEntityHandle = r.deep;
            r.ctx.commands().run("mnuHideUnSelected");
            break;
        case 1: r.ctx.commands().run("mnuUnhideAll"); break;
        default: mnuUndo_Click(r.doc.undo(), host); break;
        }
        if (!timed) state.ResumeTiming();
    };
    if (cold) {
        // One round first: the lists the editor builds once for a world (its tree's nodes, its
        // index of groups) are not what a cold row measures, and thirty rounds do not hide them.
        s.CurrSelEntityType = kEntityGroup;
        s.CurrSelEntityHandle = r.deep;
        r.ctx.commands().run("mnuHideUnSelected");
        r.ctx.commands().run("mnuUnhideAll");
        mnuUndo_Click(r.doc.undo(), host);
        r.ctx.commands().run("mnuUnhideAll");
    }
    for (auto _ : state) {
        if (cold) bench_evict_caches(state);
        step(0);
        step(1);
        step(2);
        state.PauseTiming();
        r.ctx.commands().run("mnuUnhideAll");
        state.ResumeTiming();
    }
}

void BM_Hiding(benchmark::State &state) { run_hiding(state, false); }
void BM_HidingCold(benchmark::State &state) { run_hiding(state, true); }

// 200 squares of 10 x 10 in 10 groups under the root, one light above them.
Rig &map_rig() {
    static bool made = false;
    Rig &r = rig(0);
    if (!made) {
        made = true;
        std::uint32_t root = r.doc.world().RootGroup;
        for (int g = 0; g < 10; ++g) {
            std::uint32_t group = VORNIX_group_create(("tiles" + std::to_string(g)).c_str());
            VORNIX_group_set_father_group(group, root);
            for (int i = 0; i < 20; ++i) {
                std::uint32_t p = engine::polygon_create();
                engine::polygon_set_group(p, group);
                double x = 12.0 * i, y = 12.0 * g;
                for (const auto &q : {std::array<double, 6>{x, y, 0, 0, 0, 100}, {x, y + 10, 0, 0, 0, 100},
                                      {x + 10, y + 10, 0, 0, 0, 100}, {x + 10, y, 0, 0, 0, 100}})
                    engine::polygon_add_point(p, q.data());
                engine::add_polygon(p);
            }
        }
        const double at[3] = {120, 600, 100};
        engine::light_set_save_flag(engine::light_create("Sun", at), 1);
    }
    return r;
}

// The maps the run put on the polygons, unloaded (outside the timing).
void unload_maps(Rig &r) {
    std::uint32_t root = r.doc.world().RootGroup;
    for (std::uint32_t p = engine::group_first_polygon(root); p; p = engine::group_next_polygon(root, p))
        if (std::uint32_t b = engine::polygon_second_bitmap(p)) engine::bitmap_unload(b);
}

void BM_AnchorGroupLightmaps(benchmark::State &state) {
    Rig &r = map_rig();
    for (auto _ : state) {
        benchmark::DoNotOptimize(VORNIX_group_create_lightmap(r.doc.world().RootGroup, 16, 1, 4.0, 0, 2));
        state.PauseTiming();
        unload_maps(r);
        state.ResumeTiming();
    }
}

void BM_LightMapDialog(benchmark::State &state) {
    Rig &r = map_rig();
    RecordingLightMapView view;
    for (auto _ : state) {
        LightMapDialog dialog(r.doc, r.markers, view);
        dialog.Texts = {"4", "16", "1"};
        dialog.RayTracing = false;
        dialog.Compute();
        state.PauseTiming();
        if (dialog.polygons_done() != 200) std::abort();
        unload_maps(r);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_AnchorGroupLightmaps)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LightMapDialog)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorDisableWalk)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hiding)->Args({20000, 0})->Args({20000, 1})->Args({20000, 2})->Args({20000, 3})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorDisableWalk)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hiding)->Args({200000, 0})->Args({200000, 1})->Args({200000, 2})->Args({200000, 3})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorDisableWalkCold)->Arg(20000)->Arg(200000)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HidingCold)->Args({20000, 3})->Args({200000, 3})->Iterations(60)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
