#pragma once
// What the mesh benchmarks share: one group of a world file loaded whole, its polygons in the
// order a band over the rows nearest y = 0 would take them, and the selection and mesh commands
// with their undo records on it; and the anchor walk of the selected polygons' points.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_viewports.h"
#include "editor/mesh/weld_record_world.h"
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

namespace braxel {

struct MeshRig {
    // Loads `file`, hangs its group `name` under a new root and sorts its polygons by place; then
    // makes the undo stack and the viewports.
    void load(const std::string &file, const char *name) {
        VORNIX_engine_load_world(file.c_str(), "", "", 4);
        ShellWorldState &state = doc.world();
        state.RootGroup = VORNIX_group_create("the_world");
        group = VORNIX_group_get_using_name(name);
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
    }
    // The markers, the selection and mesh commands and their undo records.
    void make_commands() {
        markers = std::make_unique<SceneMarkers>(*views);
        SelectionState &s = doc.edit_selection();
        select = std::make_unique<SelectionCommands>(s, *views, *markers, tabs, doc.undo(), status, box);
        panel = std::make_unique<PolygonPanel>(doc, s, tabs_view, nullptr);
        commands = std::make_unique<MeshCommands>(doc, *select, *panel, status, link);
        register_surface_records(doc.undo().Records, *commands);
        weld_records = std::make_unique<test::WeldRecordWorld>(s, doc.undo().Records);
    }
    // The group made the selected entity, on the geometry tab, with its welded points listed and its
    // box measured (the editor's box follows the selected group).
    void enter_group() {
        SelectionState &s = doc.edit_selection();
        s.CurrSelEntityType = kEntityGroup;
        s.CurrSelEntityHandle = group;
        tabs.Tab = 1;
        tabs.ObjText = message(4);
        tabs.EditGeomText = message(10);
        select->BuildWeldedPointsList(group);
        box.Initialize(group);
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
    std::unique_ptr<test::WeldRecordWorld> weld_records;
    SmoothCommands smooth{doc, doc.edit_selection(), status};
    WeldCommand weld{doc, doc.edit_selection(), status};
    vornix_handle group = 0;
    std::vector<std::uint32_t> polygons;
};

// The anchor: the points of the first n polygons walked through the exports, each read and
// written back.
inline void walk_points(const std::vector<std::uint32_t> &polygons, int n) {
    for (int i = 0; i < n; ++i)
        for (vornix_handle pt = VORNIX_polygon_get_first_point(polygons[static_cast<std::size_t>(i)]); pt;
             pt = VORNIX_point_get_next_point(pt)) {
            double xyz[3];
            VORNIX_point_get_xyz(pt, xyz);
            VORNIX_point_set_xyz(pt, xyz);
        }
}

// Smooth with an angle of 100, and Clear All of the smoothing, of the first range(0) polygons
// selected by the bench's own select_first.
template <class World>
void run_smooth_light(benchmark::State &st, World &w) {
    w.select_first(static_cast<int>(st.range(0)));
    w.smooth.AngleText = "100";
    for (auto _ : st) w.smooth.cmdSmoothLight_Click();
}

template <class World>
void run_clear_smoothing(benchmark::State &st, World &w) {
    w.select_first(static_cast<int>(st.range(0)));
    for (auto _ : st) w.smooth.cmdSmoothClearAll_Click();
}

}  // namespace braxel
