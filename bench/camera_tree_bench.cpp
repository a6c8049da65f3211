// The cameras tree on a large world: its fill from 500 cameras, 10 000 tracks and 10 000
// backgrounds (with a marker made for every camera), and a Delete of a track from the tree's menu
// followed by its Undo, on worlds of 2 000 and 20 000 tracks and backgrounds. The anchor, in the
// same run, is the engine walk of the three lists with the save-flag calls the fill makes and the
// 500 camera markers. Run pinned to one CPU (taskset -c 0) to compare the times.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench_editor_rig.h"
#include "cameras/cam_menu.h"
#include "cameras/cam_tree.h"
#include "cameras/cameras_install.h"
#include "editor/support/fake_view.h"
#include "engine/entity_calls.h"
#include "engine/world_calls.h"
#include "groups/group_edits_install.h"
#include "groups/groups_install.h"
#include "host/editor_context.h"
#include "host/status_services.h"
#include "locale/locale_resources.h"
#include "markers/scene_markers.h"
#include "overlays/selection_overlays.h"
#include "prefs/settings_store.h"
#include "selection/selection_install.h"
#include "undo/undo_commands.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace {

using namespace braxel;

constexpr int kCameras = 500;

// The engine writes a cache beside a picture it reads, so the bench reads a copy of the fixture in
// a folder of its own, removed at exit, never the committed file.
struct PictureCopy {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("camera_tree_bench_" + std::to_string(::getpid()));
    std::string path;
    PictureCopy() {
        std::filesystem::create_directories(folder);
        path = (folder / "colour24.bmp").string();
        std::filesystem::copy_file(std::string(VX_FIXTURES_DIR) + "/pictures/colour24.bmp", path,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ~PictureCopy() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

const std::string &picture_copy() {
    static PictureCopy copy;
    return copy.path;
}

// The editor's parts installed on a new world holding the cameras and `entities` tracks and as
// many backgrounds.
struct Rig : EditorRig {
    explicit Rig(int entities) {
        new_world();
        for (int i = 0; i < kCameras; ++i) engine::camera_set_save_flag(engine::camera_create("cam" + std::to_string(i)), 1);
        const double points[] = {0, 0, 0, 100, 0, 0, 100, 100, 0};
        for (int i = 0; i < entities; ++i) engine::track_create("track" + std::to_string(i), true, points, 3);
        std::uint32_t bitmap = engine::bitmap_load(picture_copy(), -1);
        if (!bitmap) std::abort();
        for (int i = 0; i < entities; ++i) engine::background_create("sky" + std::to_string(i), bitmap);
        tree = ctx.part<CamTree>();
        menu = ctx.part<CamMenu>();
        refill();
    }
    void refill() {
        markers.CameraGrps.RemoveAll();
        tree->Populate();
    }

    CamTree *tree = nullptr;
    CamMenu *menu = nullptr;
};

Rig &rig(int entities) {
    static std::map<int, std::unique_ptr<Rig>> rigs;
    // One world at a time: the engine holds one.
    if (!rigs.count(entities)) {
        rigs.clear();
        rigs[entities] = std::make_unique<Rig>(entities);
    }
    return *rigs[entities];
}

void BM_AnchorWalkAndMarkers(benchmark::State &state) {
    Rig &r = rig(10000);
    for (auto _ : state) {
        state.PauseTiming();
        r.markers.CameraGrps.RemoveAll();
        state.ResumeTiming();
        int cams = 0;
        for (std::uint32_t c = engine::camera_first(); c; c = engine::camera_next(c))
            if (engine::camera_save_flag(c) == 1 && cams++ < kCameras) r.markers.CameraGrps.Add(c);
        for (std::uint32_t t = engine::track_first(); t; t = engine::track_next(t)) engine::track_set_save_flag(t, 1);
        for (std::uint32_t b = engine::background_first(); b; b = engine::background_next(b))
            engine::background_set_save_flag(b, 1);
    }
}

void BM_Populate(benchmark::State &state) {
    Rig &r = rig(10000);
    for (auto _ : state) {
        state.PauseTiming();
        r.markers.CameraGrps.RemoveAll();
        state.ResumeTiming();
        r.tree->Populate();
    }
}

void BM_DeleteUndoPair(benchmark::State &state) {
    Rig &r = rig(static_cast<int>(state.range(0)));
    NoHost host;
    for (auto _ : state) {
        const auto &tracks = r.tree->nodes().children(kTrackRootKey);
        r.tree->nodes().select(tracks[tracks.size() / 2]);
        r.menu->mnuCamTrkBkMenuDelete_Click();
        mnuUndo_Click(r.doc.undo(), host);
    }
    state.counters["nodes"] = static_cast<double>(r.tree->nodes().size());
}

}  // namespace

BENCHMARK(BM_AnchorWalkAndMarkers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Populate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteUndoPair)->Arg(1000)->Arg(10000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
