// Gizmo drag steps on large selections through the editor's lazy binding: a move and a rotate
// step over 300 000 selected points and over the welded sets of 100 000 selected polygons (each
// step as a drag applies it, with the polygons brought up to date, without the repaint), and Undo
// of a 50-step rotation record. The per-point rows take the same steps with one engine call per
// point and a pass over the whole group afterwards, as the steps were taken before the engine
// read and wrote lists of points. The anchor is the engine moving the same group in one call.
// Goal: 20 steps a second at 300 000 points. Run pinned to one CPU (taskset -c 0).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "bench_viewports.h"
#include "engine/binding_control.h"
#include "engine/engine_facade.h"
#include "engine/entity_calls.h"
#include "engine/gizmo_calls.h"
#include "engine/world_calls.h"
#include "gizmo/edit_state.h"
#include "gizmo/transform_ops.h"
#include "gizmo/transform_records.h"
#include "locale/locale_resources.h"
#include "markers/camera_markers.h"
#include "host/selection_state.h"
#include "host/status_services.h"
#include "host/welded_points.h"
#include "markers/light_markers.h"
#include "undo/undo_stack.h"

namespace {

using namespace braxel;
using maths::Vec3;

// A run that could not take the steps it measures stops here, loudly: timings of steps that moved
// nothing would look like a fast editor.
[[noreturn]] void refuse_to_run(const char *why) {
    std::fprintf(stderr, "bench_gizmo: %s; nothing was measured\n", why);
    std::exit(EXIT_FAILURE);
}

// The editor's calls go through its late binding, which looks for the engine in the program's
// folder first. A copy of this program beside another engine build would build the world in the
// engine it is linked with and take the steps in the other: bind the editor to the linked one.
void bind_editor_to_linked_engine() {
    Dl_info linked{};
    if (!dladdr(reinterpret_cast<void *>(&VORNIX_engine_load_world), &linked) || !linked.dli_fname)
        refuse_to_run("the engine this program is linked with cannot be located");
    vornix::set_library_file(linked.dli_fname);
}

// 75 000 quads apart (300 000 points) and 100 000 quads in a grid sharing corners.
struct World {
    World() {
        bind_editor_to_linked_engine();
        SetUserLCID(409);  // the built-in English texts, which tell the edit modes apart
        if (message(4).empty() || message(6).empty() || message(10).empty())
            refuse_to_run("the edit modes' texts were not loaded, so no step would know what it moves");
        VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4);
        vornix_handle root = VORNIX_group_create("the_world");
        apart = VORNIX_group_create("apart");
        grid = VORNIX_group_create("grid");
        VORNIX_group_set_father_group(apart, root);
        VORNIX_group_set_father_group(grid, root);
        for (int i = 0; i < 75000; ++i) VORNIX_engine_add_polygon(add_flat_quad(apart, i, 4));
        for (int i = 0; i < 100000; ++i) VORNIX_engine_add_polygon(add_flat_quad(grid, i, 5));
        for (std::uint32_t p = engine::group_first_polygon(apart); p; p = engine::group_next_polygon(apart, p))
            for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) points.push_back(pt);
        for (std::uint32_t p = engine::group_first_polygon(grid); p; p = engine::group_next_polygon(grid, p))
            polygons.push_back(p);
        if (points.size() != 300000 || polygons.size() != 100000)
            refuse_to_run("the editor does not see the world built in the engine");
        sets = welded_sets_of(grid, polygons);
        tw.UndoStack = &history;
        register_transform_records(history.Records, tw);
    }
    // The selection of a step row: the points of "apart" or the grid's polygons, centre measured.
    void edit_for_step(bool pts) {
        edit(pts ? apart : grid, pts);
        if (pts) ComputeSelPtsAvgCenter(sel);
        else ComputeSelPolsAvgCenter(sel);
        if (point_editing(sel) != pts || polygon_editing(sel) == pts)
            refuse_to_run("the selection is not in the edit mode its steps need");
    }
    double items(bool pts) const { return static_cast<double>(pts ? points.size() : sets.size()); }
    void edit(std::uint32_t group, bool pts) {
        selection.CurrSelEntityType = kEntityGroup;
        selection.CurrSelEntityHandle = group;
        sel.WorkspaceTab = 1;
        sel.ObjText = message(4);
        sel.ObjEditGeomText = message(pts ? 6 : 10);
        selection.SelPtsArray.assign(pts ? points : std::vector<std::uint32_t>{});
        selection.SelPolsArray.assign(pts ? std::vector<std::uint32_t>{} : polygons);
        // The grid's welded list, built once: the selection reads its sets in place.
        if (!pts && selection.Welded.WeldedPointsCount() == 0) BuildWeldedPointsList(selection.Welded, grid);
    }
    vornix_handle apart = 0, grid = 0;
    std::vector<std::uint32_t> points, polygons;
    std::vector<WeldedSet> sets;
    double world_size = 1000;
    CameraGrp cams{world_size};
    LightGrp lights{world_size};
    ShellWorldState shell;
    SelectionState selection{shell};
    EditState sel{selection};
    int tool = 1;
    TransformWorld tw{sel, cams, lights, tool};
    NullUndoStackView menus;
    ActionUndoRedo_Stack history{20, menus};
};

World &world() {
    static Scratch scratch;
    static World w;
    return w;
}

// One drag step as the gizmo takes it: the transform, which brings the moved polygons up to date.
void BM_Step(benchmark::State &state) {
    World &w = world();
    bool points = state.range(0) == 0, rotate = state.range(1) != 0;
    w.edit_for_step(points);
    for (auto _ : state) {
        if (rotate) xform::RotateSelection(w.tw, 2, 0.6);
        else xform::MoveSelection(w.tw, {0.5, 0, 0});
    }
    state.counters["items"] = w.items(points);
}
BENCHMARK(BM_Step)->ArgNames({"polygons", "rotate"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// The same steps with the coordinate auto-correction off, as the editor runs: its main window turns
// the correction off when it loads, so a drag's validity pass never fits the bitmap coordinates.
// The rows above keep the engine's default (on), the heavier pass.
void BM_StepAsTheEditorRuns(benchmark::State &state) {
    engine::set_coordinates_auto_correct_mode(0);
    BM_Step(state);
    engine::set_coordinates_auto_correct_mode(1);
}
BENCHMARK(BM_StepAsTheEditorRuns)->ArgNames({"polygons", "rotate"})->Args({0, 0})->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

// The same steps the way they were taken before the engine took lists of points, kept to compare
// in one run: two engine calls per point (per welded set, a read and a write per point), then
// every polygon of the selected group brought up to date.
Vec3 read_point(std::uint32_t pt) {
    Vec3 p{0, 0, 0};
    engine::point_xyz(pt, p.data());
    return p;
}
void BM_StepPerPoint(benchmark::State &state) {
    World &w = world();
    bool points = state.range(0) == 0, rotate = state.range(1) != 0;
    w.edit_for_step(points);
    xform::PairTurn turn = xform::PairTurn::of(2, 0.6);
    Vec3 d{0.5, 0, 0};
    auto place = [&](Vec3 &p, const Vec3 &centre) {
        if (rotate) turn.apply(p, centre);
        else maths::add_vector(p, d);
    };
    for (auto _ : state) {
        if (points) {
            for (std::uint32_t pt : w.sel.SelPts) {
                Vec3 p = read_point(pt);
                place(p, w.sel.SelPtsAvgCenter);
                engine::point_set_xyz(pt, p.data());
            }
            if (!rotate) ComputeSelPtsAvgCenter(w.sel);
        } else {
            for (const WeldedSet &set : w.sets) {
                Vec3 p = read_point(set.front());
                place(p, w.sel.SelPolsAvgCenter);
                for (std::uint32_t pt : set) engine::point_set_xyz(pt, p.data());
            }
            if (!rotate) ComputeSelPolsAvgCenter(w.sel);
        }
        w.tw.ValidateChangedPolygons();
    }
    state.counters["items"] = w.items(points);
}
BENCHMARK(BM_StepPerPoint)->ArgNames({"polygons", "rotate"})->Args({0, 0})->Args({0, 1})->Args({1, 0})
    ->Args({1, 1})->Unit(benchmark::kMillisecond);

// Undo (and Redo, to stay in place) of a rotation record of 50 steps over the 300 000 points.
void BM_UndoRotation50(benchmark::State &state) {
    World &w = world();
    w.edit(w.apart, true);
    ComputeSelPtsAvgCenter(w.sel);
    UndoRecord r = w.tw.make_record(kActionRotateGrpPoints);
    auto *o = r->object_as<ActionRotateGrpPoints>();
    o->SetRotatedPtsParentGrp(w.apart);
    o->SetRotatedPtsToCurrSelPts();
    for (int i = 0; i < 50; ++i) o->AddRotation(0.6, i % 3);
    bool undo = true;
    for (auto _ : state) {
        if (undo) o->Undo();
        else o->Redo();
        undo = !undo;
    }
}
BENCHMARK(BM_UndoRotation50)->Unit(benchmark::kMillisecond);

// The processor time this thread has had, in milliseconds: what a step costs without the slices
// of the CPU that other processes were given meanwhile.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The step as the editor runs it and the anchor (below) taken in turns, one of each an iteration,
// the anchor moving the group back where the step took it. The row's time is the step's; beside
// it `anchor_ms`, and `step_per_anchor`, the median over the iterations of each one's step over
// its anchor in processor time. On a machine whose CPUs other processes share, a row and an anchor
// timed apart each lose a different share of their wall time to those processes (the same build
// gave step/anchor 1.3 to 2.7 between runs, the processor times within 10 %); taken in turns, both
// meet the same caches and memory, and the processor times leave out the slices of the others.
void BM_StepBesideAnchor(benchmark::State &state) {
    using clock = std::chrono::steady_clock;
    World &w = world();
    w.edit_for_step(true);
    engine::set_coordinates_auto_correct_mode(0);
    const Vec3 there{0.5, 0, 0}, back{-0.5, 0, 0};
    double anchors = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto start = clock::now();
        const double cpu_start = thread_cpu_ms();
        xform::MoveSelection(w.tw, there);
        const double cpu_stepped = thread_cpu_ms();
        const auto stepped = clock::now();
        engine::group_move(w.apart, back.data(), 0);
        const double cpu_moved = thread_cpu_ms();
        const auto moved = clock::now();
        anchors += std::chrono::duration<double, std::milli>(moved - stepped).count();
        ratios.push_back((cpu_stepped - cpu_start) / (cpu_moved - cpu_stepped));
        state.SetIterationTime(std::chrono::duration<double>(stepped - start).count());
    }
    engine::set_coordinates_auto_correct_mode(1);
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    state.counters["anchor_ms"] = anchors / static_cast<double>(state.iterations());
    state.counters["step_per_anchor"] = ratios[ratios.size() / 2];
    state.counters["items"] = w.items(true);
}
BENCHMARK(BM_StepBesideAnchor)->UseManualTime()->Unit(benchmark::kMillisecond);

// The anchor: the engine moves the whole group of 300 000 points in one call, through the
// editor's binding as the steps go. It does less per polygon than a step: a group moved whole
// only shifts its points and recomputes plane and box, with no validity test or bitmap
// coordinate correction.
void BM_GroupMoveAnchor(benchmark::State &state) {
    World &w = world();
    const Vec3 d{0.5, 0, 0};
    for (auto _ : state) engine::group_move(w.apart, d.data(), 0);
}
BENCHMARK(BM_GroupMoveAnchor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
