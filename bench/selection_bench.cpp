// The selection on large groups: Select All of polygons (with their welded sets and centre) and of
// points (with their owning polygons and centre), the welded build, Invert of points and of
// polygons, and a Ctrl band over half the group, on groups of 30 000, 100 000 and 300 000
// triangles whose 3 points per triangle stand on a shared grid (so every place is welded). The
// anchor, in the same run, is the bare walk of the group's polygons and points through the
// exports. Run pinned to one CPU (taskset -c 0) to compare the times with the walk's.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "bench_viewports.h"
#include "editor/support/fake_view.h"
#include "locale/locale_resources.h"
#include "overlays/painters.h"
#include "selection/selection_commands.h"
#include "shell/status_services.h"
#include "shell/workspace_tabs.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"

namespace {

using namespace braxel;

struct NoMenus : UndoStackView {
    void set_undo_visible(bool) override {}
    void set_redo_visible(bool) override {}
    void SetCaption() override {}
};

// Triangle i of a field of grid cells, two triangles per cell, corners on the grid's nodes.
vornix_handle add_triangle(vornix_handle group, int i, int columns) {
    int cell = i / 2, cx = cell % columns, cy = cell / columns;
    double x = cx * 10.0, y = cy * 10.0;
    vornix_handle p = VORNIX_polygon_create();
    VORNIX_polygon_set_group(p, group);
    if (i % 2 == 0) {
        VORNIX_polygon_add_point(p, x, y, 0, 0, 0, 100);
        VORNIX_polygon_add_point(p, x, y + 10, 0, 0, 1, 100);
        VORNIX_polygon_add_point(p, x + 10, y, 0, 1, 0, 100);
    } else {
        VORNIX_polygon_add_point(p, x + 10, y, 0, 1, 0, 100);
        VORNIX_polygon_add_point(p, x, y + 10, 0, 0, 1, 100);
        VORNIX_polygon_add_point(p, x + 10, y + 10, 0, 1, 1, 100);
    }
    VORNIX_engine_add_polygon(p);
    return p;
}

struct World {
    World() {
        SetUserLCID(409);
        VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4);
        state.RootGroup = VORNIX_group_create("the_world");
        state.WorldLoaded = true;
        for (int n : {30000, 100000, 300000}) {
            vornix_handle g = VORNIX_group_create(("field" + std::to_string(n)).c_str());
            VORNIX_group_set_father_group(g, state.RootGroup);
            int columns = 1;
            while (columns * columns * 2 < n) ++columns;
            for (int i = 0; i < n; ++i) add_triangle(g, i, columns);
            groups[n] = g;
        }
        views = std::make_unique<Viewports>(view, state);
        for (int n = 0; n < 4; ++n)
            views->ViewportCams[static_cast<std::size_t>(n)].lngSceneCamera =
                VORNIX_camera_create(("camera" + std::to_string(n)).c_str());
        views->Env.WorldSize = 4000;
        views->ResetCameras();
        views->PicBoxFocused = 0;
        commands = std::make_unique<SelectionCommands>(selection, *views, tabs, undo, status, box);
    }
    void select(int n, bool polygons) {
        selection.ClearForUnload();
        selection.CurrSelEntityType = entityGroup;
        selection.CurrSelEntityHandle = groups.at(n);
        tabs.Tab = 1;
        tabs.ObjText = message(4);
        tabs.EditGeomText = message(polygons ? 10 : 6);
        undo.Reset();
    }
    BenchView view;
    test::FakeView form_view;
    ShellWorldState state;
    StatusServices status{form_view, state};
    NoMenus menus;
    ActionUndoRedo_Stack undo{20, menus};
    SelectionState selection{state};
    NullWorkspaceTabsView tabs_view;
    WorkspaceTabs tabs{tabs_view, state};
    BoundingBox box;
    std::unique_ptr<Viewports> views;
    std::unique_ptr<SelectionCommands> commands;
    std::map<int, vornix_handle> groups;
};

World &world() {
    static Scratch scratch;
    static World w;
    return w;
}

void BM_WalkPolygonsAndPoints(benchmark::State &st) {
    World &w = world();
    vornix_handle g = w.groups.at(static_cast<int>(st.range(0)));
    double sum = 0;
    for (auto _ : st) {
        for (vornix_handle p = VORNIX_group_get_first_polygon(g); p; p = VORNIX_group_get_next_polygon(g, p))
            for (vornix_handle pt = VORNIX_polygon_get_first_point(p); pt; pt = VORNIX_point_get_next_point(pt)) {
                double xyz[3];
                VORNIX_point_get_xyz(pt, xyz);
                sum += xyz[0];
            }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_SelectAllPolygons(benchmark::State &st) {
    World &w = world();
    int n = static_cast<int>(st.range(0));
    w.select(n, true);
    w.commands->BuildWeldedPointsList(w.groups.at(n));
    for (auto _ : st) w.commands->mnuSelectAll_Click();
    st.counters["welded_sets_touched"] = w.selection.NumOfSelPolsRelatedPts();
}

void BM_SelectAllPoints(benchmark::State &st) {
    World &w = world();
    w.select(static_cast<int>(st.range(0)), false);
    for (auto _ : st) w.commands->mnuSelectAll_Click();
    st.counters["owners"] = w.selection.NumOfSelPtsPols();
}

void BM_BuildWelded(benchmark::State &st) {
    World &w = world();
    int n = static_cast<int>(st.range(0));
    for (auto _ : st) w.commands->BuildWeldedPointsList(w.groups.at(n));
    st.counters["sets"] = w.selection.WeldedPointsCount();
}

void BM_InvertPolygons(benchmark::State &st) {
    World &w = world();
    int n = static_cast<int>(st.range(0));
    w.select(n, true);
    w.commands->BuildWeldedPointsList(w.groups.at(n));
    w.commands->SelectAllPols();
    // Half selected: every other polygon.
    std::vector<std::uint32_t> half;
    for (std::size_t i = 0; i < w.selection.SelPolsArray.items().size(); i += 2) half.push_back(w.selection.SelPolsArray.items()[i]);
    w.selection.SelPolsArray.assign(half);
    for (auto _ : st) w.commands->mnuSelectInvert_Click();
}

void BM_InvertPoints(benchmark::State &st) {
    World &w = world();
    w.select(static_cast<int>(st.range(0)), false);
    for (auto _ : st) w.commands->mnuSelectInvert_Click();
}

void BM_CtrlBandOverHalf(benchmark::State &st) {
    World &w = world();
    w.select(static_cast<int>(st.range(0)), false);
    VORNIX_camera_set_current(w.views->ViewportCams[0].lngSceneCamera, w.view.windows[0]);
    BandCorners half{0, 0, 256, 384};
    for (auto _ : st) {
        w.selection.SelPtsArray.clear();
        w.commands->AddToSelection(half);
    }
    st.counters["points"] = w.selection.NumOfSelPts();
}

#define SIZES Arg(30000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_WalkPolygonsAndPoints)->SIZES;
BENCHMARK(BM_SelectAllPolygons)->SIZES;
BENCHMARK(BM_SelectAllPoints)->SIZES;
BENCHMARK(BM_BuildWelded)->SIZES;
BENCHMARK(BM_InvertPolygons)->SIZES;
BENCHMARK(BM_InvertPoints)->SIZES;
BENCHMARK(BM_CtrlBandOverHalf)->SIZES;

}  // namespace

BENCHMARK_MAIN();
