// The selection on large groups: Select All of polygons (with their welded sets and centre) and of
// points (with their owning polygons and centre), the welded build, Invert of points and of
// polygons, and a Ctrl band over half the group, on groups of 30 000, 100 000 and 300 000
// triangles whose 3 points per triangle stand on a shared grid (so every place is welded). The
// anchor, in the same run, is the bare walk of the group's polygons and points through the
// exports. Run pinned to one CPU (taskset -c 0) to compare the times with the walk's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench_viewports.h"
#include "editor/selection/triangle_field.h"
#include "editor/support/fake_view.h"
#include "locale/locale_resources.h"
#include "geometry/painters.h"
#include "selection/selection_commands.h"
#include "host/status_services.h"
#include "markers/scene_markers.h"
#include "host/workspace_tabs.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"

namespace {

using namespace braxel;

constexpr int kSizes[] = {30000, 100000, 300000};

struct World {
    World() {
        SetUserLCID(409);
        // Loaded from a file written first: the engine's add of single polygons checks the whole
        // world each time.
        std::string file = std::filesystem::current_path().string() + "/fields.wld";
        test::FieldGroups fields;
        for (int n : kSizes) fields.push_back({"field" + std::to_string(n), n});
        if (!test::write_triangle_field(file, fields)) std::abort();
        VORNIX_engine_load_world(file.c_str(), "", "", 4);
        state.RootGroup = VORNIX_group_create("the_world");
        for (int n : kSizes) {
            vornix_handle g = VORNIX_group_get_using_name(("field" + std::to_string(n)).c_str());
            VORNIX_group_set_father_group(g, state.RootGroup);
            groups[n] = g;
        }
        state.WorldLoaded = true;
        views = std::make_unique<Viewports>(view, state);
        for (int n = 0; n < 4; ++n)
            views->ViewportCams[static_cast<std::size_t>(n)].lngSceneCamera =
                VORNIX_camera_create(("camera" + std::to_string(n)).c_str());
        views->Env.WorldSize = 4000;
        views->ResetCameras();
        views->PicBoxFocused = 0;
        markers = std::make_unique<SceneMarkers>(*views);
        commands = std::make_unique<SelectionCommands>(selection, *views, *markers, tabs, undo, status, box);
        // The commands' closing repaint of the four views is left out: it would measure the renderer.
        state.WorldLoaded = false;
    }
    // Aims the top view at the middle of a field and gives the band over its left half, in pixels.
    BandCorners half_band(int n) {
        int columns = 1;
        while (columns * columns * 2 < n) ++columns;
        double width = columns * 10.0, height = (n / 2 / columns + 1) * 10.0;
        NavCamera &top = views->ViewportCams[0];
        views->Env.WorldSize = std::max(width, height) * 1.5;
        views->ResetCameras();
        top.PointAtLoc({width / 2, height / 2, 0});
        top.Update();
        VORNIX_camera_set_current(top.lngSceneCamera, view.windows[0]);
        int a[2], b[2];
        double pa[3] = {0, 0, 0}, pb[3] = {width / 2, height, 0};
        VORNIX_engine_3D_point_to_2D(pa, a);
        VORNIX_engine_3D_point_to_2D(pb, b);
        return {std::min(a[0], b[0]) - 1, std::min(a[1], b[1]) - 1, std::max(a[0], b[0]) + 1, std::max(a[1], b[1]) + 1};
    }
    void select(int n, bool polygons) {
        selection.ClearForUnload();
        selection.CurrSelEntityType = kEntityGroup;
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
    std::unique_ptr<SceneMarkers> markers;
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
        for_each_group_point(g, [&](vornix_handle pt) {
            double xyz[3];
            VORNIX_point_get_xyz(pt, xyz);
            sum += xyz[0];
        });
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
    int n = static_cast<int>(st.range(0));
    w.select(n, false);
    BandCorners half = w.half_band(n);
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
