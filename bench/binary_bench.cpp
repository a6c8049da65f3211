// Saving and loading binary world files against the text world format, on the same world: polygons
// per second for up to a million polygons.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/groups/group.h"
#include "life/engine_life.h"
#include "life/world_dispatch.h"
#include "core/log/report.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "vornix.h"

#include "bench_scratch.h"

namespace {

// The two masks differ only in bit 0x4, so BM_Load's editor and viewer runs share the 0x10000
// setting.
constexpr int editor_no_bitmaps = 0x4 | 0x10000;
constexpr int viewer_no_bitmaps = 0x10000;

// An editor world of `count` quads on a grid, in groups of 1000, with a few bitmaps and names.
group *make_world(int count) {
    // Must come before any use of world_lists: the code below dereferences main_module and its
    // bsp_root without a check.
    if (VORNIX_engine_load_world(nullptr, "", "", editor_no_bitmaps) != 0) std::abort();
    group *top = group_create(&world_lists.groups, "top");
    group *g = nullptr;
    // Points at the link to fill next: first the root's list head, then the next field of the last
    // polygon added. Appending needs no walk, and the list keeps creation order.
    polygon **tail = &world_lists.main_module->bsp_root->polygons;
    char name[64];
    for (int i = 0; i < count; ++i) {
        // True at i = 0, so g is set before the first polygon takes it.
        if (i % 1000 == 0) {
            std::snprintf(name, sizeof name, "g%d", i / 1000);
            g = group_create(&world_lists.groups, name);
            g->father = top;
        }
        polygon *p = init_poly();
        // The division is on integers, so y is a whole row: i = 2345 gives x = 345, y = 2 and
        // falls in group g2.
        const double x = i % 1000, y = i / 1000;
        const double corners[4][2] = {{x, y}, {x, y + 1}, {x + 1, y + 1}, {x + 1, y}};
        for (const auto &c : corners) {
            // The height uses the quad's x, not the corner's c[0], so all four corners are level
            // and the quad is flat, while neighbouring columns differ in height.
            const double values[8] = {c[0], c[1], std::sin(x) * 0.5, c[0] * 0.25, c[1] * 0.25, 8, 0, 0};
            polygon_add_point(p, values);
        }
        polygon_calculate_values(p);
        std::snprintf(name, sizeof name, "wall%d.bmp", i % 7);
        polygon_set_bitmap_name(p, name);
        if (i % 10 == 0) {
            std::snprintf(name, sizeof name, "p%d", i);
            polygon_set_name(p, name);
        }
        p->group = g;
        *tail = p;
        tail = &p->next;
    }
    return top;
}

// Reads the file's size from disk, so call it after the timed loop and while the scratch folder
// still exists.
void rate(benchmark::State &state, int count, const std::string &file) {
    state.counters["polygons/s"] =
        benchmark::Counter(static_cast<double>(count) * state.iterations(), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(std::filesystem::file_size(file)) * state.iterations());
}

// state.range(1): 0 the binary format, 1 the text format.
const char *file_of(benchmark::State &state) { return state.range(1) ? "w.wld" : "w.VORNIX"; }

void BM_Save(benchmark::State &state) {
    // Declared first, so it is destroyed last, after engine_shutdown has run.
    bench_scratch folder;
    report_switch = 0;
    const int count = static_cast<int>(state.range(0));
    group *top = make_world(count);
    const std::string out = folder.path() + "/" + file_of(state);
    for (auto _ : state)
        if (engine_save(out.c_str(), top, 0x1000) != 0) std::abort();
    rate(state, count, out);
    engine_shutdown();
}

// state.range(2): 1 editor mode, 0 viewer mode (the binary format only).
void BM_Load(benchmark::State &state) {
    bench_scratch folder;
    report_switch = 0;
    const int count = static_cast<int>(state.range(0));
    group *top = make_world(count);
    const std::string file = file_of(state);
    // Written once before the timed loop, so only loading is measured.
    if (engine_save((folder.path() + "/" + file).c_str(), top, 0x1000) != 0) std::abort();
    const int flags = state.range(2) ? editor_no_bitmaps : viewer_no_bitmaps;
    for (auto _ : state)
        if (VORNIX_engine_load_world(file.c_str(), folder.path().c_str(), "bitmaps", flags) != 0) std::abort();
    rate(state, count, folder.path() + "/" + file);
    engine_shutdown();
}

// One iteration each: a run builds its world untimed, then times a single save.
BENCHMARK(BM_Save)
    ->ArgNames({"polygons", "text"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// Text and binary compare directly in the rows with editor 1, where the flags are equal.
BENCHMARK(BM_Load)
    ->ArgNames({"polygons", "text", "editor"})
    ->Args({100000, 0, 1})
    ->Args({100000, 0, 0})
    ->Args({100000, 1, 1})
    ->Args({1000000, 0, 1})
    ->Args({1000000, 0, 0})
    ->Args({1000000, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
