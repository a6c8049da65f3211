// The polygon constructions on a group of 100 000 quads on a shared grid (400 x 250, every corner
// welded): an extrude press, 50 changes and the release over 1 000 and 10 000 selected quads (the
// rows a band would take; the extrude's Undo also over all 100 000, the largest list its fake
// delete takes out in one engine call), the same for the bevel, a cut line across the Top view
// over 10 000 selected quads, Undo and Redo of each record, Smooth and Clear All of the 100 000 quads and a weld
// of the 300 000 points of 75 000 of them. The anchor, in the same run, is the bare walk of the same quads' points
// through the exports (first point, next point, position read and written back). Run pinned to
// one CPU (taskset -c 0) to compare the times with the walk's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_mesh_rig.h"
#include "editor/mesh/weld_record_world.h"
#include "editor/support/fake_view.h"
#include "geometry/painters.h"
#include "host/editor_document.h"
#include "host/status_services.h"
#include "host/texture_map_editor_link.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"
#include "markers/scene_markers.h"
#include "mesh/cut_tool.h"
#include "mesh/extrude.h"
#include "mesh/mesh_commands.h"
#include "mesh/polygon_panel.h"
#include "mesh/smooth_light.h"
#include "mesh/surface_records.h"
#include "mesh/weld_points.h"
#include "selection/selection_commands.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"

namespace {

using namespace braxel;

constexpr int kColumns = 400, kRows = 250, kQuads = kColumns * kRows;

// The grid written as a world file and loaded in one go (the engine's add of single polygons
// checks the whole world each time). Quads face up, 10 units a side, row by row.
bool write_quad_grid(const std::string &file) {
    std::FILE *f = std::fopen(file.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "BEGIN_DESIGN:\nBEGIN_MODULE: grid\n");
    for (int i = 0; i < kQuads; ++i) {
        double x = (i % kColumns) * 10.0, y = (i / kColumns) * 10.0;
        std::fprintf(f, "\tPOLYGON: q%d\n\t\tCOLOR: 0 128 255\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
                        "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n", i);
        std::fprintf(f, "\t\t\t%g %g 0 0 0 100\n\t\t\t%g %g 0 0 1 100\n\t\t\t%g %g 0 1 1 100\n\t\t\t%g %g 0 1 0 100\n", x, y,
                     x, y + 10, x + 10, y + 10, x + 10, y);
    }
    std::fprintf(f, "END_MODULE: grid\nBEGIN_MODULE: MAIN\n\tOBJECT:\n\t\tMODULE_NAME: grid\n\t\tMATRIX:\n\t\t\t1 0 0 0\n"
                    "\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n\t\t\t0 0 0 1\n\tEND_OBJECT:\nEND_MODULE: MAIN\nEND_DESIGN:\n");
    return std::fclose(f) == 0;
}

struct World : MeshRig {
    World() {
        SetUserLCID(409);
        std::string file = std::filesystem::current_path().string() + "/grid.wld";
        if (!write_quad_grid(file)) std::abort();
        load(file, "grid");
        for (int n = 0; n < 4; ++n)
            views->ViewportCams[static_cast<std::size_t>(n)].lngSceneCamera =
                VORNIX_camera_create(("camera" + std::to_string(n)).c_str());
        views->Env.WorldSize = kColumns * 10.0 * 1.2;
        views->ResetCameras();
        views->PicBoxFocused = 0;
        make_commands();
        geometry = std::make_unique<ExtrudeGeometry>(*select, status);
        spins = std::make_unique<ExtrudeBevelSpinners>(doc, *geometry);
        cut = std::make_unique<CutTool>(doc, *commands, *views, tabs, nullptr);
        cut->ButtonPressed = true;
        enter_group();
    }
    void select_first(int n) {
        doc.undo().Reset();
        SelectionState &s = doc.edit_selection();
        s.SelPolsArray.assign(std::vector<std::uint32_t>(polygons.begin(), polygons.begin() + n));
        select->UpdateSelPolsRelatedPtsArray();
        select->ComputeSelPolsAvgCenter();
    }
    void undo() { doc.undo().Pop()->object()->Undo(); }
    void redo() { doc.undo().GetRedoObj()->object()->Redo(); }
    // A press, 50 changes and the release of a spin box.
    void drag(int index) {
        spins->MouseDown(index);
        for (int k = 1; k <= 50; ++k) spins->Changed(index, index == 0 ? k * 0.2 : 1.0 - k * 0.004);
        spins->MouseUp(index);
    }
    // The Top view aimed at the middle of the first n quads, 600 units across; a line over them
    // across the view, in pixels.
    std::array<float, 4> cut_line(int n) {
        double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
        for (int i = 0; i < n; ++i) {
            double c[3];
            VORNIX_polygon_get_center(polygons[static_cast<std::size_t>(i)], c);
            for (int a = 0; a < 2; ++a) low[a] = std::min(low[a], c[a]), high[a] = std::max(high[a], c[a]);
        }
        double cx = (low[0] + high[0]) / 2, cy = (low[1] + high[1]) / 2;
        NavCamera &top = views->ViewportCams[0];
        views->Env.WorldSize = 600;
        views->ResetCameras();
        views->PicBoxFocused = 0;  // the cut works in the focused view
        top.PointAtLoc({cx, cy, 0});
        top.Update();
        VORNIX_camera_set_current(top.lngSceneCamera, view.windows[0]);
        int a[2], b[2];
        double pa[3] = {cx - 250, low[1], 0}, pb[3] = {cx + 250, high[1], 0};
        VORNIX_engine_3D_point_to_2D(pa, a);
        VORNIX_engine_3D_point_to_2D(pb, b);
        return {static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(b[0]), static_cast<float>(b[1])};
    }
    void run_cut(const std::array<float, 4> &line) {
        doc.world().WorldLoaded = true;
        cut->StartCutLine(line[0], line[1]);
        cut->FinishCutLine(line[2], line[3]);
    }

    std::unique_ptr<ExtrudeGeometry> geometry;
    std::unique_ptr<ExtrudeBevelSpinners> spins;
    std::unique_ptr<CutTool> cut;
};

World &world() {
    static Scratch scratch;
    static World w;
    return w;
}

void BM_WalkSelectedPoints(benchmark::State &st) {
    World &w = world();
    int n = static_cast<int>(st.range(0));
    for (auto _ : st) walk_points(w.polygons, n);
}

// A drag of spin box `index` (0 extrude, 1 bevel) and what is timed of its record: the whole
// drag, its Undo, its Redo, or (3) dropping it once undone, which deletes the polygons it added.
// The world is put back (and the record dropped) outside the timing.
template <int Index, int Timed>
void BM_Drag(benchmark::State &st) {
    World &w = world();
    w.select_first(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        if (Timed == 0) {
            w.drag(Index);
            st.PauseTiming();
            w.undo();
        } else if (Timed == 3) {
            st.PauseTiming();
            w.drag(Index);
            w.undo();
            st.ResumeTiming();
            w.doc.undo().Reset();
            continue;
        } else {
            st.PauseTiming();
            w.drag(Index);
            if (Timed == 2) w.undo();
            st.ResumeTiming();
            Timed == 1 ? w.undo() : w.redo();
            st.PauseTiming();
            if (Timed == 2) w.undo();
        }
        w.doc.undo().Reset();
        st.ResumeTiming();
    }
}

template <int Timed>
void BM_Cut(benchmark::State &st) {
    World &w = world();
    int n = static_cast<int>(st.range(0));
    w.select_first(n);
    std::array<float, 4> line = w.cut_line(n);
    std::size_t cut = 0;
    for (auto _ : st) {
        if (Timed == 0) {
            w.run_cut(line);
            st.PauseTiming();
        } else {
            st.PauseTiming();
            w.run_cut(line);
            if (Timed == 2) w.undo();
            st.ResumeTiming();
            if (w.doc.undo().count()) Timed == 1 ? w.undo() : w.redo();
            st.PauseTiming();
        }
        cut = w.cut->CutPolsArray.size();
        if (Timed != 1 && w.doc.undo().count()) w.undo();
        w.doc.undo().Reset();  // the pieces go with their undone record
        w.select_first(n);
        st.ResumeTiming();
    }
    st.counters["cut"] = static_cast<double>(cut);
}

void BM_SmoothLight(benchmark::State &st) { run_smooth_light(st, world()); }

void BM_ClearSmoothing(benchmark::State &st) { run_clear_smoothing(st, world()); }

// A weld of the points of the first n quads (4 n points) and, with Timed 1 or 2, its Undo or Redo.
template <int Timed>
void BM_Weld(benchmark::State &st) {
    World &w = world();
    int n = static_cast<int>(st.range(0));
    std::vector<std::uint32_t> points;
    for (int i = 0; i < n; ++i)
        for (vornix_handle pt = VORNIX_polygon_get_first_point(w.polygons[static_cast<std::size_t>(i)]); pt;
             pt = VORNIX_point_get_next_point(pt))
            points.push_back(pt);
    w.doc.undo().Reset();
    w.doc.edit_selection().SelPtsArray.assign(points);
    for (auto _ : st) {
        if (Timed == 0) {
            w.weld.cmdWeld_Click("15");
            st.PauseTiming();
        } else {
            st.PauseTiming();
            w.weld.cmdWeld_Click("15");
            if (Timed == 2 && w.doc.undo().count()) w.undo();
            st.ResumeTiming();
            if (w.doc.undo().count()) Timed == 1 ? w.undo() : w.redo();
            st.PauseTiming();
        }
        if (Timed != 1 && w.doc.undo().count()) w.undo();
        w.doc.undo().Reset();
        st.ResumeTiming();
    }
    st.counters["points"] = static_cast<double>(points.size());
}

#define SELECTIONS Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_WalkSelectedPoints)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drag<0, 0>)->Name("BM_Extrude")->SELECTIONS;
BENCHMARK(BM_Drag<0, 1>)->Name("BM_ExtrudeUndo")->SELECTIONS->Arg(100000);
BENCHMARK(BM_Drag<0, 2>)->Name("BM_ExtrudeRedo")->SELECTIONS;
BENCHMARK(BM_Drag<0, 3>)->Name("BM_ExtrudeUndoneDropped")->Arg(1000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drag<1, 0>)->Name("BM_Bevel")->SELECTIONS;
BENCHMARK(BM_Drag<1, 1>)->Name("BM_BevelUndo")->SELECTIONS;
BENCHMARK(BM_Drag<1, 2>)->Name("BM_BevelRedo")->SELECTIONS;
BENCHMARK(BM_Cut<0>)->Name("BM_Cut")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cut<1>)->Name("BM_CutUndo")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cut<2>)->Name("BM_CutRedo")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothLight)->Arg(kQuads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearSmoothing)->Arg(kQuads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Weld<0>)->Name("BM_Weld")->Arg(75000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Weld<1>)->Name("BM_WeldUndo")->Arg(75000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Weld<2>)->Name("BM_WeldRedo")->Arg(75000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
