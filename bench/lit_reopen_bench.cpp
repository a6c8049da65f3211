// A lit level opened again: the level of bench_light_maps (a floor of n x n tiles and walls five
// tiles high round it, four lights; 300 polygons for n = 10, 2 400 for n = 40), a light map made
// for every polygon as the light map dialog makes them (texel size 4, at most 256 texels a side,
// the second bitmap; ray tracing off, the same maps and files), saved by the engine with the
// editor's flags (each map a LIGHTMAP_<n>.jpg in the bitmaps folder), then loaded by the engine as
// the editor loads it. The first open finds no side files (each iteration a fresh copy of the
// saved level); the second open finds the BMPs and caches the first left. Every open starts from
// an empty engine (shut down untimed before it), so no picture of an earlier one is kept. Goals:
// each open of 2 400 maps at most 10 times the same open of 300 in the same run, and the first open
// of 2 400 maps at most 3 times the save that wrote them (BM_LitSave).
//
// For a look from outside (strace, a level larger than the rows', each open a fresh process):
//     VX_LIT_SAVE=FOLDER VX_LIT_POLYGONS=10000 bench_lit_reopen   builds and saves the level there
//     VX_LIT_OPEN=FOLDER bench_lit_reopen                         opens it once
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/log/report.h"
#include "life/engine_life.h"
#include "vornix.h"

#include "bench_lit_room.h"
#include "bench_scratch.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEditorSaveFlags = 4611;  // the editor's save: light maps as JPEG files

// n for a level of `polygons`: n x n floor tiles and 20 n wall tiles.
int side_tiles(int polygons) {
    for (int n = 1; n < 1000; ++n)
        if (n * n + 4 * vxbench::lit_room_wall_tiles * n >= polygons) return n;
    std::abort();
}

// The level built in an empty engine, its light maps made: the root group.
vornix_handle build_level(int n) {
    if (VORNIX_engine_load_world(nullptr, "", "", 4) != 0) std::abort();
    const vornix_handle root = VORNIX_group_create("root");
    vxbench::build_lit_room(
        n,
        [&](const vxbench::lit_room_vector &o, const vxbench::lit_room_vector &e1, const vxbench::lit_room_vector &e2) {
            const vornix_handle p = VORNIX_polygon_create();
            VORNIX_polygon_set_group(p, root);
            for (const auto &c : vxbench::lit_room_corners(o, e1, e2)) {
                const double values[6] = {c[0], c[1], c[2], 0, 0, 100};
                VORNIX_polygon_add_point(p, values);
            }
            if (VORNIX_engine_add_polygon(p) != 0) std::abort();
        },
        [&](const double *at, const unsigned char *rgb, double reach) {
            const vornix_handle light = VORNIX_light_create("Lamp", at);
            VORNIX_light_set_color(light, rgb);
            VORNIX_light_set_distance_reach(light, reach);
        });
    // The dialog's values at opening, one call per polygon as its Compute makes them.
    std::vector<vornix_handle> polygons;
    for (vornix_handle p = VORNIX_group_get_first_polygon(root); p; p = VORNIX_group_get_next_polygon(root, p))
        polygons.push_back(p);
    for (vornix_handle p : polygons)
        if (!VORNIX_polygon_create_lightmap(p, 256, 1, 4, 0, 2)) std::abort();
    return root;
}

// The levels of this run, each built and saved once into its own folder below the run's scratch
// folder ("<n>/saved/lit.wld" and its bitmaps).
struct Levels {
    bench_scratch scratch;
    std::map<int, std::string> saved;  // by polygons: the saved level's folder

    const std::string &level(int polygons) {
        auto found = saved.find(polygons);
        if (found != saved.end()) return found->second;
        const std::string folder = scratch.path() + "/" + std::to_string(polygons) + "/saved";
        fs::create_directories(folder);
        const vornix_handle root = build_level(side_tiles(polygons));
        if (VORNIX_engine_save((folder + "/lit.wld").c_str(), root, kEditorSaveFlags) != 0) std::abort();
        engine_shutdown();
        return saved[polygons] = folder;
    }
};

Levels &levels() {
    static Levels made;
    return made;
}

// A copy of the saved level (the world file and its bitmaps folder, no side files) in `to`.
void copy_level(const std::string &from, const std::string &to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

void open_level(const std::string &folder) {
    if (VORNIX_engine_load_world((folder + "/lit.wld").c_str(), "", (folder + "/bitmaps").c_str(), 4) != 0)
        std::abort();
}

int light_maps_in(const std::string &folder, const char *extension) {
    int n = 0;
    for (const auto &e : fs::directory_iterator(folder + "/bitmaps"))
        n += e.path().extension() == extension && e.path().filename().string().rfind("LIGHTMAP_", 0) == 0;
    return n;
}

// An open of the lit level from an empty engine: first = 1 with no side files (a fresh copy of the
// saved level each time), else with those an open before left.
void BM_LitOpen(benchmark::State &state) {
    const int polygons = static_cast<int>(state.range(0));
    const bool first = state.range(1) != 0;
    const std::string &saved = levels().level(polygons);
    const std::string copy = levels().scratch.path() + "/" + std::to_string(polygons) + "/open";
    report_switch = 0;
    copy_level(saved, copy);
    if (!first) {
        open_level(copy);
        engine_shutdown();
    }
    for (auto _ : state) {
        state.PauseTiming();
        engine_shutdown();
        if (first) copy_level(saved, copy);
        state.ResumeTiming();
        open_level(copy);
    }
    engine_shutdown();
    state.counters["maps"] = light_maps_in(copy, ".jpg");
    state.counters["bmp_made"] = light_maps_in(copy, ".bmp");
}

// The engine's save of the lit level with the editor's flags into a new folder each time: every
// picture written.
void BM_LitSave(benchmark::State &state) {
    const int polygons = static_cast<int>(state.range(0));
    levels();  // the run's scratch folder
    report_switch = 0;
    const vornix_handle root = build_level(side_tiles(polygons));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string into = levels().scratch.path() + "/" + std::to_string(polygons) + "/save" + std::to_string(++n);
        fs::create_directories(into);
        state.ResumeTiming();
        if (VORNIX_engine_save((into + "/lit.wld").c_str(), root, kEditorSaveFlags) != 0) std::abort();
        state.PauseTiming();
        fs::remove_all(into);
        state.ResumeTiming();
    }
    engine_shutdown();
}

}  // namespace

BENCHMARK(BM_LitOpen)
    ->ArgNames({"polygons", "first"})
    ->ArgsProduct({{300, 2400}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_LitSave)->Arg(2400)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) {
    if (const char *folder = std::getenv("VX_LIT_SAVE")) {
        const char *polygons = std::getenv("VX_LIT_POLYGONS");
        fs::create_directories(folder);
        const vornix_handle root = build_level(side_tiles(polygons ? std::atoi(polygons) : 2400));
        const int saved = VORNIX_engine_save((std::string(folder) + "/lit.wld").c_str(), root, kEditorSaveFlags);
        engine_shutdown();
        return saved == 0 ? 0 : 1;
    }
    if (const char *folder = std::getenv("VX_LIT_OPEN")) {
        open_level(folder);
        engine_shutdown();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
