// The selection's wireframe over a large group: one 512 x 384 top view of a group of 100 000 flat
// quads, painted with the group selected and drawn as a wireframe, beside the same paint with
// nothing selected. Run pinned to one CPU (taskset -c 0) to read milliseconds per paint.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <vxplatform/gdi.h>

#include "bench_viewports.h"
#include "overlays/selection_overlays.h"
#include "host/status_services.h"
#include "viewports/viewports.h"

namespace {

using namespace braxel;

struct World {
    World() {
        VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4);
        state.RootGroup = VORNIX_group_create("the_world");
        group = VORNIX_group_create("quads");
        VORNIX_group_set_father_group(group, state.RootGroup);
        const double h = 4;
        for (int i = 0; i < 100000; ++i) {
            VORNIX_engine_add_polygon(add_flat_quad(group, i, h));
        }
        state.WorldLoaded = true;
        views = std::make_unique<Viewports>(view, state);
        for (int n = 0; n < 4; ++n)
            views->ViewportCams[static_cast<std::size_t>(n)].lngSceneCamera =
                VORNIX_camera_create(("camera" + std::to_string(n)).c_str());
        views->Env.WorldSize = 3160;
        views->ResetCameras();
        pen = vxp::create_pen(vxp::make_colour(255, 255, 255), 1);
        overlays = std::make_unique<SelectionOverlays>(*views, state, box_mode, pen, pen);
        painted = views->PaintOverlays.subscribe([this](int i) { overlays->Paint(i); });
    }
    BenchView view;
    ShellWorldState state;
    std::unique_ptr<Viewports> views;
    std::unique_ptr<SelectionOverlays> overlays;
    braxel::Subscription painted;
    vornix_handle group = 0;
    vxp::gdi_id pen = 0;
    bool box_mode = false;
};

World &world() {
    static Scratch scratch;
    static World w;
    return w;
}

void BM_PaintTopView(benchmark::State &state) {
    World &w = world();
    bool selected = state.range(0) != 0;
    w.state.CurrSelEntityType = selected ? 1 : 0;
    w.state.CurrSelEntityHandle = selected ? w.group : 0;
    w.views->PicBoxFocused = 0;
    for (auto _ : state) w.views->UpdateCamerasSingle(0);
    if (selected) state.counters["polyline_calls"] = static_cast<double>(w.overlays->WireframeDrawer.Batches().size());
}
BENCHMARK(BM_PaintTopView)->ArgName("wireframe")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
