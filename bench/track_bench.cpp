// The selected track's overlay and point edits on a 100 000-point cyclic track in four 512 x 384
// viewports: DrawTrack in the four views, a Ctrl band over every point with half of them selected,
// one hover test of the insertion, and the deletion of 50 000 points. Anchors of the same run:
// projecting every point through the editor's binding in the four views (for the overlay), in one
// view (for the band and the hover), and one replacement of the track's points by the 50 000 left
// (for the deletion). Run pinned to one CPU (taskset -c 0).
// The deletion takes the points out where the engine keeps them: one pass over the list and the
// points, with nothing allocated or copied twice.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <vxplatform/gdi.h>
#include <vxplatform/messages.h>

#include "bench_viewports.h"
#include "cameras/track_point_edits.h"
#include "cameras/track_points.h"
#include "engine/entity_calls.h"
#include "engine/overlay_calls.h"
#include "host/selection_state.h"
#include "host/status_services.h"
#include "host/workspace_tabs.h"
#include "undo/undo_stack.h"
#include "viewports/viewport_tool.h"
#include "viewports/viewports.h"

namespace {

using namespace braxel;

constexpr int kPoints = 100000;

struct World {
    World() {
        VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4);
        state.RootGroup = VORNIX_group_create("the_world");
        state.WorldLoaded = true;
        for (int i = 0; i < kPoints; ++i) {
            double a = 2 * 3.14159265358979 * i / kPoints;
            circle.insert(circle.end(), {800 * std::cos(a), 800 * std::sin(a), 100 * std::sin(7 * a)});
        }
        track = VORNIX_track_create("ring", 1, circle.data(), kPoints);
        views = std::make_unique<Viewports>(view, state);
        for (int n = 0; n < 4; ++n)
            views->ViewportCams[static_cast<std::size_t>(n)].lngSceneCamera =
                VORNIX_camera_create(("camera" + std::to_string(n)).c_str());
        views->Env.WorldSize = 2000;
        views->ResetCameras();
        pen = vxp::create_pen(vxp::make_colour(255, 255, 255), 1);
        undo.Records.add(kSelectTrkPtsCode, [this] { return std::make_unique<ActionSelectTrkPts>(*points); });
        points = std::make_unique<TrackPoints>(selection, tabs, undo, pen, pen, pen);
        edits = std::make_unique<TrackPointEdits>(*points, undo);
        edits->AskClearHistory = [] { return vxp::box_yes; };
        state.CurrSelEntityType = kEntityTrack;
        state.CurrSelEntityHandle = track;
        tabs.Tab = 2;
        tabs.cmbTrackPoint_InitialSetup();
        tabs.TrackPointText = tabs.TrackPointItems[1];
        selection.FollowSelectedTrack();
    }
    void current(int n) {
        VORNIX_camera_set_current(views->ViewportCams[static_cast<std::size_t>(n)].lngSceneCamera,
                                  view.windows[static_cast<std::size_t>(n)]);
    }
    void half_selected() {
        selection.SelTrackPts.clear();
        for (int i = 0; i < kPoints; i += 2) selection.SelTrackPts.push_back(i);
        selection.SelTrackPtsTrack = track;
    }
    BenchView view;
    ShellWorldState state;
    SelectionState selection{state};
    NullWorkspaceTabsView tabs_view;
    WorkspaceTabs tabs{tabs_view, state};
    NullUndoStackView undo_view;
    ActionUndoRedo_Stack undo{20, undo_view};
    std::unique_ptr<Viewports> views;
    std::unique_ptr<TrackPoints> points;
    std::unique_ptr<TrackPointEdits> edits;
    std::vector<double> circle;
    vornix_handle track = 0;
    vxp::gdi_id pen = 0;
};

World &world() {
    static Scratch scratch;
    static World w;
    return w;
}

void project_all(World &w, int n) {
    w.current(n);
    double p[3];
    int px[2];
    for (int i = 0; i < kPoints; ++i) {
        engine::track_point(w.track, i, p);
        benchmark::DoNotOptimize(engine::point_3d_to_2d(p, px));
    }
}

void BM_AnchorProjectFourViews(benchmark::State &state) {
    World &w = world();
    for (auto _ : state)
        for (int n = 0; n < 4; ++n) project_all(w, n);
}
BENCHMARK(BM_AnchorProjectFourViews)->Unit(benchmark::kMillisecond);

void BM_DrawTrackFourViews(benchmark::State &state) {
    World &w = world();
    for (auto _ : state)
        for (int n = 0; n < 4; ++n) {
            w.current(n);
            vxp::gdi_id dc = vxp::get_window_dc(w.view.windows[static_cast<std::size_t>(n)]);
            w.points->DrawTrack(n, dc);
            vxp::release_dc(w.view.windows[static_cast<std::size_t>(n)], dc);
        }
}
BENCHMARK(BM_DrawTrackFourViews)->Unit(benchmark::kMillisecond);

void BM_AnchorProjectOneView(benchmark::State &state) {
    World &w = world();
    for (auto _ : state) project_all(w, 0);
}
BENCHMARK(BM_AnchorProjectOneView)->Unit(benchmark::kMillisecond);

void BM_CtrlBandHalfSelected(benchmark::State &state) {
    World &w = world();
    w.current(0);
    BandCorners all{0, 0, 511, 383};
    for (auto _ : state) {
        state.PauseTiming();
        w.half_selected();
        state.ResumeTiming();
        w.points->SelectMultipleTrackPts(all, kCtrlKeyMask);
    }
    state.counters["selected"] = static_cast<double>(w.selection.SelTrackPts.size());
}
BENCHMARK(BM_CtrlBandHalfSelected)->Unit(benchmark::kMillisecond);

void BM_HoverTest(benchmark::State &state) {
    World &w = world();
    w.current(0);
    w.edits->InsertPressed = true;
    // The centre of the ring: near no segment, so every one is tried.
    for (auto _ : state) w.edits->MonitorInsertTrackPoint(0, 256, 192);
    state.counters["found"] = w.edits->Place.possible ? 1 : 0;
}
BENCHMARK(BM_HoverTest)->Unit(benchmark::kMillisecond);

void BM_AnchorSetPointsBuffer(benchmark::State &state) {
    World &w = world();
    std::vector<double> half;
    for (int i = 1; i < kPoints; i += 2) half.insert(half.end(), &w.circle[3 * i], &w.circle[3 * i] + 3);
    for (auto _ : state) {
        state.PauseTiming();
        VORNIX_track_set_points_buffer(w.track, w.circle.data(), kPoints);
        state.ResumeTiming();
        VORNIX_track_set_points_buffer(w.track, half.data(), kPoints / 2);
    }
    VORNIX_track_set_points_buffer(w.track, w.circle.data(), kPoints);
}
BENCHMARK(BM_AnchorSetPointsBuffer)->Unit(benchmark::kMillisecond);

void BM_DeleteHalfThePoints(benchmark::State &state) {
    World &w = world();
    for (auto _ : state) {
        state.PauseTiming();
        VORNIX_track_set_points_buffer(w.track, w.circle.data(), kPoints);
        w.half_selected();
        state.ResumeTiming();
        w.edits->cmdTrkPtDelete_Click();
    }
    state.counters["left"] = VORNIX_track_get_number_of_points(w.track);
    VORNIX_track_set_points_buffer(w.track, w.circle.data(), kPoints);
}
BENCHMARK(BM_DeleteHalfThePoints)->Unit(benchmark::kMillisecond);

// Not a goal: the kept points read from the engine's array and copied out with no list to follow,
// the least a deletion that lays the kept points out apart and hands them to the replacement
// would cost on top of the anchor.
void BM_FloorCopyTheKeptPoints(benchmark::State &state) {
    World &w = world();
    VORNIX_track_set_points_buffer(w.track, w.circle.data(), kPoints);
    std::vector<double> kept(3 * kPoints / 2);
    for (auto _ : state) {
        const double *xyz = VORNIX_track_get_points(w.track);
        double *out = kept.data();
        for (int i = 1; i < kPoints; i += 2, out += 3) std::memcpy(out, xyz + 3 * i, 3 * sizeof(double));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloorCopyTheKeptPoints)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
