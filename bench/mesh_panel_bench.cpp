// The mesh commands on a group of 300 000 triangles on a shared grid (every place welded): Flip of
// 1 000, 10 000 and 100 000 selected polygons (the rows of the grid a band would take) and its Undo, Planar Map with the averaged normal of
// 100 000, Smooth and Clear All of 100 000, a weld of the 300 000 points of 100 000 and its Undo,
// and one update of the polygon frame. The anchor, in the same run, is the bare walk of
// the same polygons' points through the exports (first point, next point, position read and
// written back). Run pinned to one CPU (taskset -c 0) to compare the times with the walk's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_viewports.h"
#include "editor/mesh/weld_record_world.h"
#include "editor/selection/triangle_field.h"
#include "editor/support/fake_view.h"
#include "geometry/painters.h"
#include "host/editor_document.h"
#include "host/status_services.h"
#include "host/texture_map_editor_link.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"
#include "markers/scene_markers.h"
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

constexpr int kTriangles = 300000;

struct NoMenus : UndoStackView {
    void set_undo_visible(bool) override {}
    void set_redo_visible(bool) override {}
    void SetCaption() override {}
};

struct World {
    World() {
        SetUserLCID(409);
        std::string file = std::filesystem::current_path().string() + "/grid.wld";
        if (!test::write_triangle_field(file, {{"grid", kTriangles}})) std::abort();
        VORNIX_engine_load_world(file.c_str(), "", "", 4);
        ShellWorldState &state = doc.world();
        state.RootGroup = VORNIX_group_create("the_world");
        group = VORNIX_group_get_using_name("grid");
        VORNIX_group_set_father_group(group, state.RootGroup);
        // The selections are made as a band makes them: the polygons of the rows nearest y = 0.
        std::vector<std::pair<std::array<double, 2>, std::uint32_t>> by_place;
        for (vornix_handle p = VORNIX_group_get_first_polygon(group); p; p = VORNIX_group_get_next_polygon(group, p)) {
            double c[3];
            VORNIX_polygon_get_center(p, c);
            by_place.push_back({{c[1], c[0]}, p});
        }
        std::sort(by_place.begin(), by_place.end());
        for (const auto &e : by_place) polygons.push_back(e.second);
        doc.make_undo_stack(20, menus);
        views = std::make_unique<Viewports>(view, state);
        markers = std::make_unique<SceneMarkers>(*views);
        SelectionState &s = doc.edit_selection();
        select = std::make_unique<SelectionCommands>(s, *views, *markers, tabs, doc.undo(), status, box);
        panel = std::make_unique<PolygonPanel>(doc, s, tabs_view, nullptr);
        commands = std::make_unique<MeshCommands>(doc, *select, *panel, form_view, status, link);
        register_surface_records(doc.undo().Records, *commands);
        weld_records = std::make_unique<test::WeldRecordWorld>(s, doc.undo().Records);
        s.CurrSelEntityType = kEntityGroup;
        s.CurrSelEntityHandle = group;
        tabs.Tab = 1;
        tabs.ObjText = message(4);
        tabs.EditGeomText = message(10);
        select->BuildWeldedPointsList(group);
    }
    void select_first(int n) {
        doc.edit_selection().SelPolsArray.assign(std::vector<std::uint32_t>(polygons.begin(), polygons.begin() + n));
        doc.undo().Reset();
    }
    BenchView view;
    test::FakeView form_view;
    EditorDocument doc;
    StatusServices status{form_view, doc.world()};
    NoMenus menus;
    NullWorkspaceTabsView tabs_view;
    WorkspaceTabs tabs{tabs_view, doc.world()};
    BoundingBox box;
    ClosedTextureMapEditor link;
    std::unique_ptr<Viewports> views;
    std::unique_ptr<SceneMarkers> markers;
    std::unique_ptr<SelectionCommands> select;
    std::unique_ptr<PolygonPanel> panel;
    std::unique_ptr<MeshCommands> commands;
    SmoothCommands smooth{doc, doc.edit_selection(), status};
    WeldCommand weld{doc, doc.edit_selection(), status};
    std::unique_ptr<test::WeldRecordWorld> weld_records;
    vornix_handle group = 0;
    std::vector<std::uint32_t> polygons;
};

World &world() {
    static Scratch scratch;
    static World w;
    return w;
}

void BM_WalkSelectedPoints(benchmark::State &st) {
    World &w = world();
    int n = static_cast<int>(st.range(0));
    for (auto _ : st)
        for (int i = 0; i < n; ++i)
            for (vornix_handle pt = VORNIX_polygon_get_first_point(w.polygons[static_cast<std::size_t>(i)]); pt;
                 pt = VORNIX_point_get_next_point(pt)) {
                double xyz[3];
                VORNIX_point_get_xyz(pt, xyz);
                VORNIX_point_set_xyz(pt, xyz);
            }
}

void BM_Flip(benchmark::State &st) {
    World &w = world();
    w.select_first(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        w.commands->cmdFlipPol_Click();
        st.PauseTiming();
        w.doc.undo().Pop()->object()->Undo();
        w.doc.undo().Reset();
        st.ResumeTiming();
    }
}

void BM_FlipUndo(benchmark::State &st) {
    World &w = world();
    w.select_first(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        st.PauseTiming();
        w.commands->cmdFlipPol_Click();
        UndoRecord r = w.doc.undo().Pop();
        st.ResumeTiming();
        r->object()->Undo();
        st.PauseTiming();
        w.doc.undo().Reset();
        st.ResumeTiming();
    }
}

void BM_PlanarMapAveraged(benchmark::State &st) {
    World &w = world();
    w.select_first(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        w.commands->PlanarMap(kMapAveraged);
        st.PauseTiming();
        w.doc.undo().Reset();
        st.ResumeTiming();
    }
}

void BM_SmoothLight(benchmark::State &st) {
    World &w = world();
    w.select_first(static_cast<int>(st.range(0)));
    w.smooth.AngleText = "100";
    for (auto _ : st) w.smooth.cmdSmoothLight_Click();
}

void BM_ClearSmoothing(benchmark::State &st) {
    World &w = world();
    w.select_first(static_cast<int>(st.range(0)));
    for (auto _ : st) w.smooth.cmdSmoothClearAll_Click();
}

// The points of the first polygons, selected; the threshold welds neighbouring places of the grid.
void select_points_of_first(World &w, int n) {
    std::vector<std::uint32_t> points;
    for (int i = 0; i < n; ++i)
        for (vornix_handle pt = VORNIX_polygon_get_first_point(w.polygons[static_cast<std::size_t>(i)]); pt;
             pt = VORNIX_point_get_next_point(pt))
            points.push_back(pt);
    w.doc.edit_selection().SelPtsArray.assign(points);
    w.doc.undo().Reset();
}

void BM_Weld(benchmark::State &st) {
    World &w = world();
    select_points_of_first(w, static_cast<int>(st.range(0)));
    for (auto _ : st) {
        w.weld.cmdWeld_Click("25");
        st.PauseTiming();
        if (w.doc.undo().count()) w.doc.undo().Pop()->object()->Undo();
        w.doc.undo().Reset();
        st.ResumeTiming();
    }
    st.counters["points"] = static_cast<double>(w.doc.edit_selection().NumOfSelPts());
}

void BM_WeldUndo(benchmark::State &st) {
    World &w = world();
    select_points_of_first(w, static_cast<int>(st.range(0)));
    for (auto _ : st) {
        st.PauseTiming();
        w.weld.cmdWeld_Click("25");
        UndoRecord r = w.doc.undo().count() ? w.doc.undo().Pop() : nullptr;
        st.ResumeTiming();
        if (r) r->object()->Undo();
        st.PauseTiming();
        w.doc.undo().Reset();
        st.ResumeTiming();
    }
}

void BM_PanelUpdate(benchmark::State &st) {
    World &w = world();
    w.select_first(1);
    for (auto _ : st) w.panel->UpdateEditGeomTabBasedOnPolsSelected();
}

#define COUNTS Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_WalkSelectedPoints)->COUNTS;
BENCHMARK(BM_Flip)->COUNTS->MinTime(2.0);
BENCHMARK(BM_FlipUndo)->COUNTS->MinTime(2.0);
BENCHMARK(BM_PlanarMapAveraged)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothLight)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearSmoothing)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Weld)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeldUndo)->Arg(100000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
